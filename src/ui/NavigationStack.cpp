#include "ui/NavigationStack.h"

#include <QEvent>
#include <QFocusEvent>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStackedLayout>

namespace lunavek {

NavigationStack::NavigationStack(QWidget* parent) : QWidget(parent), m_layout(new QStackedLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Every focus change, with its reason, to remember where each page had it.
    qApp->installEventFilter(this);
}

NavigationStack::~NavigationStack()
{
    // The pages go with the stack; their exit rules still run, top first.
    m_tearingDown = true;
    while (!m_path.isEmpty()) {
        // The entry leaves the path before its page is told and deleted, so code called from
        // either no longer finds it there.
        QPointer<QWidget> page = m_path.takeLast();
        if (page) {
            disappear(page);
            delete page.data();
        }
    }
    if (m_root) {
        disappear(m_root);
        delete m_root.data();
    }
}

QList<QWidget*> NavigationStack::path() const
{
    QList<QWidget*> pages;
    for (const auto& p : m_path) {
        if (p)
            pages.append(p);
    }
    return pages;
}

QWidget* NavigationStack::currentPage() const
{
    for (auto it = m_path.crbegin(); it != m_path.crend(); ++it) {
        if (*it)
            return *it;
    }
    return m_root;
}

void NavigationStack::setRoot(QWidget* root)
{
    // The old root is covered already when pages are pushed; it does not
    // come back on screen just to leave again.
    if (!m_path.isEmpty())
        removeFrom(0, false);
    if (m_root == root)
        return;
    QPointer<QWidget> old = m_root;
    if (old)
        disappear(old);
    m_root = root;
    if (root) {
        m_layout->addWidget(root);
        root->installEventFilter(this);
    }
    if (old)
        discard(old);
    show(root);
}

void NavigationStack::push(QWidget* page)
{
    if (!page)
        return;
    if (QWidget* covered = currentPage())
        disappear(covered);
    m_path.append(page);
    m_layout->addWidget(page);
    page->installEventFilter(this);
    emit pathChanged();
    show(page);
}

void NavigationStack::pop()
{
    if (QWidget* top = m_path.isEmpty() ? nullptr : m_path.last().data())
        remove(top);
}

void NavigationStack::popToRoot()
{
    if (m_path.isEmpty())
        return;
    remove(m_path.first());
}

void NavigationStack::popTo(QWidget* pageBelow)
{
    // With a path of A, B, C, popTo(A) finds 0 and removes from B at 1. A page not on the path
    // gives -1, and the top page has nothing above it; both do nothing.
    const qsizetype at = m_path.indexOf(pageBelow);
    if (at >= 0 && at + 1 < m_path.size())
        remove(m_path.at(at + 1));
}

void NavigationStack::remove(QWidget* page)
{
    const qsizetype at = m_path.indexOf(page);
    if (at >= 0)
        removeFrom(at, true);
}

void NavigationStack::removeFrom(qsizetype at, bool reveal)
{
    // Taken before the path shrinks, as currentPage() would afterwards name the page underneath.
    QWidget* shownBefore = currentPage();
    // Pages leave from the top down; the one on screen is the only one
    // still showing, the others already counted as gone when covered.
    QList<QPointer<QWidget>> leaving = m_path.mid(at);
    m_path.resize(at);
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) {
        if (*it && *it == shownBefore)
            disappear(*it);
    }
    emit pathChanged();
    if (reveal)
        show(currentPage());
    // When revealing, pages are discarded only after the one underneath is current, so the layout
    // need not pick a page by itself.
    for (auto& p : leaving) {
        if (p)
            discard(p);
    }
}

void NavigationStack::show(QWidget* page)
{
    if (page) {
        // Qt hands the focus on as the pages switch; where it lands is not
        // where the user put it.
        m_switchingPages = true;
        m_layout->setCurrentWidget(page);
        m_switchingPages = false;
        appear(page);
    }
    emit currentPageChanged(page);
    emit titleChanged(page ? page->windowTitle() : QString());
}

void NavigationStack::disappear(QWidget* page)
{
    if (auto* events = dynamic_cast<NavigationPageEvents*>(page))
        events->pageAboutToHide();
}

void NavigationStack::appear(QWidget* page)
{
    if (auto* events = dynamic_cast<NavigationPageEvents*>(page))
        events->pageShown();
    giveFocusTo(page);
}

void NavigationStack::rememberFocus(QWidget* focus, Qt::FocusReason reason)
{
    if (!focus || m_tearingDown || m_switchingPages || !isAncestorOf(focus))
        return;
    // A button that takes the focus with the click that leaves the page is
    // not where the user was working.
    if (reason == Qt::MouseFocusReason && qobject_cast<QAbstractButton*>(focus))
        return;
    for (QWidget* w = focus; w && w != this; w = w->parentWidget()) {
        if (w->parentWidget() == this) {
            m_focusBack.insert(w, focus);
            return;
        }
    }
}

void NavigationStack::giveFocusTo(QWidget* page)
{
    if (!isVisible() || m_tearingDown)
        return;
    QWidget* focus = window()->focusWidget();
    const QPointer<QWidget> back = m_focusBack.value(page);
    if (back && back->isVisible() && back->isEnabled() && page->isAncestorOf(back)) {
        if (focus != back)
            back->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (focus && page->isAncestorOf(focus) && focus->isVisible())
        return;
    if (focus && !isAncestorOf(focus) && qobject_cast<QAbstractItemView*>(focus))
        return;
    // The first control in the page's Tab order.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible()
            && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void NavigationStack::discard(QWidget* page)
{
    m_focusBack.remove(page);
    page->removeEventFilter(this);
    m_layout->removeWidget(page);
    page->hide();
    page->deleteLater();
}

NavigationStack* NavigationStack::of(const QWidget* widget)
{
    // Starts at the parent, so a stack passed in finds the stack around it, not itself.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* stack = qobject_cast<NavigationStack*>(w))
            return stack;
    }
    return nullptr;
}

bool NavigationStack::pushOver(const QWidget* from, QWidget* page)
{
    NavigationStack* stack = of(from);
    if (!stack) {
        delete page;
        return false;
    }
    stack->push(page);
    return true;
}

bool NavigationStack::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched->isWidgetType())
        rememberFocus(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
    if (!m_tearingDown && event->type() == QEvent::WindowTitleChange && watched == currentPage())
        emit titleChanged(currentPage()->windowTitle());
    return QWidget::eventFilter(watched, event);
}

} // namespace lunavek
