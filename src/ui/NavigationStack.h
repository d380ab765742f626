#pragma once

#include <QHash>
#include <QList>
#include <QPointer>

#include <QtWidgets/QWidget>

class QStackedLayout;

namespace lunavek {

// A page that wants to know when it comes on screen and when it goes away.
// A page covered by another one pushed over it counts as gone (its exit
// rules run) and comes back when it is uncovered.
class NavigationPageEvents {
public:
    virtual ~NavigationPageEvents() = default;
    // The page came on screen: pushed, made root, or uncovered.
    virtual void pageShown() { }
    // The page is about to leave the screen: popped, replaced, or covered.
    virtual void pageAboutToHide() { }
};

// The detail column's navigation: a root page and the path of pages pushed
// over it. Only the top page is shown. Pages are owned by the stack; a page
// popped off is deleted. A page's navigation title is its windowTitle.
// A page that comes back on screen gives the keyboard focus back to the
// control in it that had it last (a button clicked to leave it aside); a
// page shown afresh gives it to its first control, unless the page took it
// itself or a list outside the stack holds it (the sidebar, moved through
// with the arrow keys).
class NavigationStack : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int depth READ depth NOTIFY pathChanged)
public:
    explicit NavigationStack(QWidget* parent = nullptr);
    ~NavigationStack() override;

    // Replaces the root page; the path is cleared first.
    void setRoot(QWidget* root);
    QWidget* root() const { return m_root; }

    void push(QWidget* page);
    // Removes the top page (the Back action); nothing at the root.
    void pop();
    // Pops pages until only the root shows.
    void popToRoot();
    // Removes one page and the pages above it; nothing when it is not on the path.
    void popTo(QWidget* pageBelow);
    void remove(QWidget* page);

    // The nearest stack that holds widget (a page or anything inside one),
    // so a page can push onto its own stack; null outside any stack.
    static NavigationStack* of(const QWidget* widget);
    // Pushes page over the page that holds from. False, with page deleted,
    // when from is on no stack.
    static bool pushOver(const QWidget* from, QWidget* page);

    int depth() const { return int(m_path.size()); }
    QList<QWidget*> path() const;
    // The page on screen (the top of the path, or the root).
    QWidget* currentPage() const;

signals:
    void pathChanged();
    void currentPageChanged(QWidget* page);
    // The navigation title of the current page changed.
    void titleChanged(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeFrom(qsizetype at, bool reveal);
    void show(QWidget* page);
    void disappear(QWidget* page);
    void appear(QWidget* page);
    void discard(QWidget* page);
    void rememberFocus(QWidget* focus, Qt::FocusReason reason);
    void giveFocusTo(QWidget* page);

    QStackedLayout* m_layout;
    QPointer<QWidget> m_root;
    QList<QPointer<QWidget>> m_path;
    bool m_tearingDown = false;
    bool m_switchingPages = false;
    // The control of each page that had the keyboard focus last.
    QHash<const QWidget*, QPointer<QWidget>> m_focusBack;
};

} // namespace lunavek
