#pragma once

#include "ui/NavigationStack.h"
#include "workspace/ScriptLibraryController.h"

#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QToolButton;

namespace lunavek {

class DateClock;
class ScriptItem;
class ScriptListModel;
class VelmoraEmptyState;
class VelmoraOperationError;
class VelmoraUndoBanner;

namespace platform {
class ModelContext;
class Preferences;
class Scheduler;
} // namespace platform

// Paints the rows of a list of scripts: a ScriptRow inside the list's row
// insets, the hover, selection and focus highlight, and a hairline between
// rows. One delegate serves every row. How long ago a script was edited is
// told against the clock's time at each paint.
class ScriptRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int horizontalInset = 16;
    static constexpr int verticalInset = 8;
    // How often a shown list is painted again, so its "3 minutes ago" ages.
    static constexpr double relativeTimeRefreshSeconds = 60;

    // clock: the system's when null.
    explicit ScriptRowDelegate(const DateClock* clock, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const DateClock* m_clock;
};

// The screen of the "文稿" tab: every script that is neither deleted nor
// blank, with a search over titles and bodies, a choice of order (most
// recently edited first, or by title), and the move to the recently deleted
// area from a row's context menu or the Delete key, with a 5-second undo.
// Clicking a row (or Return) opens the script in the editor. With no script
// at all it offers to create one; a search that finds nothing says so.
class ScriptLibraryView : public QWidget, public NavigationPageEvents {
    Q_OBJECT
public:
    struct Services {
        platform::ModelContext* context = nullptr;
        platform::Scheduler* scheduler = nullptr; // the Qt event loop's when null
        const DateClock* clock = nullptr; // the system's when null
        platform::Preferences* preferences = nullptr; // the shared one when null
    };
    struct Actions {
        // Opens a script in the editor.
        std::function<void(const std::shared_ptr<ScriptItem>&)> openScript;
        // Creates a new draft and opens it.
        std::function<void()> newScript;
    };

    ScriptLibraryView(Services services, Actions actions, QWidget* parent = nullptr);
    ~ScriptLibraryView() override;

    ScriptLibraryController& controller() const { return *m_controller; }
    ScriptListModel& model() const { return *m_model; }

    void openScript(const std::shared_ptr<ScriptItem>& script);
    // The context menu of a row, as it would be built now.
    QMenu* buildContextMenu(const std::shared_ptr<ScriptItem>& script, QWidget* parent);

    // The parts, for tests.
    QListView* listView() const { return m_list; }
    QLineEdit* searchField() const { return m_search; }
    QToolButton* sortButton() const { return m_sortButton; }
    QAction* sortByDateAction() const { return m_byDate; }
    QAction* sortByTitleAction() const { return m_byTitle; }
    VelmoraEmptyState* emptyState() const { return m_emptyState; }
    bool isShowingEmptyState() const;
    bool isShowingSearchUnavailable() const;
    QString searchUnavailableTitle() const;
    VelmoraUndoBanner* undoBanner() const { return m_undoBanner; }
    VelmoraOperationError* operationErrorAlert() const { return m_operationError; }

    void pageShown() override;
    void pageAboutToHide() override;

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void listChanged();
    void refresh();
    void updateOverlays();
    void updateUndoBanner();
    void placeOverlays();
    void deleteSelection();
    void showContextMenu(const QPoint& position);
    void retranslate();
    void applyColors();

    Services m_services;
    Actions m_actions;
    ScriptLibraryController* m_controller = nullptr;
    ScriptListModel* m_model = nullptr;
    QLabel* m_title = nullptr;
    QLineEdit* m_search = nullptr;
    QAction* m_searchIcon = nullptr;
    QToolButton* m_sortButton = nullptr;
    QMenu* m_sortMenu = nullptr;
    QActionGroup* m_sortGroup = nullptr;
    QAction* m_byDate = nullptr;
    QAction* m_byTitle = nullptr;
    QWidget* m_readable = nullptr;
    QWidget* m_column = nullptr;
    QWidget* m_listArea = nullptr;
    QListView* m_list = nullptr;
    QWidget* m_emptyHolder = nullptr;
    VelmoraEmptyState* m_emptyState = nullptr;
    QWidget* m_searchUnavailable = nullptr;
    QLabel* m_searchUnavailableIcon = nullptr;
    QLabel* m_searchUnavailableTitle = nullptr;
    QLabel* m_searchUnavailableMessage = nullptr;
    VelmoraUndoBanner* m_undoBanner = nullptr;
    VelmoraOperationError* m_operationError = nullptr;
    bool m_dirty = true;
    bool m_searchPrepared = false;
    QString m_shownSearch; // the search the list shows the results of
};

} // namespace lunavek
