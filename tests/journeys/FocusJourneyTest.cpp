// A person moves between screens with the mouse and goes on typing: the
// keys land where they were working, or on the first control of a screen
// they picked in the sidebar.
#include "prompter/PreparationView.h"
#include "shell/ContentView.h"
#include "support/JourneyApp.h"
#include "support/QtPrinters.h"
#include "workspace/ScriptEditorView.h"
#include "workspace/ScriptLibraryView.h"

#include <QImage>
#include <QPointer>
#include <QTest>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace lunavek;
using test::JourneyApp;

namespace {

// How many pixels of two grabs of one widget differ clearly (a faint veil
// over a button is no ring).
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 120)
                ++count;
        }
    }
    return count;
}

// The window as it shows a control and a few pixels around it, where a
// ring may stand.
QImage around(QWidget* control)
{
    QWidget* window = control->window();
    const QRect area(control->mapTo(window, QPoint(-4, -4)), control->size() + QSize(8, 8));
    EXPECT_TRUE(window->rect().intersects(area)) << control->metaObject()->className() << " has the focus out of view";
    return window->grab(area).toImage();
}

std::string focusName()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? (focus->metaObject()->className() + (" " + focus->objectName())).toStdString() : "nothing";
}

} // namespace

TEST(FocusJourney, BackFromThePreviewTheKeysGoOnIntoTheEditorWhereTheyWere)
{
    JourneyApp user;
    user.start();
    ScriptEditorView* editor = user.writeNewScript(QStringLiteral("Keynote"), QStringLiteral("Good morning"));
    ASSERT_TRUE(editor);
    for (const bool inTitle : { false, true }) {
        SCOPED_TRACE(inTitle ? "typing in the title" : "typing in the body");
        QWidget* field = inTitle ? static_cast<QWidget*>(editor->titleField()) : editor->bodyEditor();
        JourneyApp::click(field);
        ASSERT_EQ(QApplication::focusWidget(), field);
        ASSERT_TRUE(user.openPreparation());
        JourneyApp::press(QKeySequence::Back);
        ASSERT_EQ(user.page<ScriptEditorView>(), editor);
        EXPECT_EQ(QApplication::focusWidget(), field) << focusName();
    }
    JourneyApp::type(QStringLiteral(" talk"));
    EXPECT_EQ(editor->titleField()->text(), "Keynote talk");
    EXPECT_EQ(editor->bodyEditor()->toPlainText(), "Good morning");
}

TEST(FocusJourney, AScreenPickedInTheSidebarTakesTheKeysOnItsFirstControl)
{
    JourneyApp user;
    user.start();
    ASSERT_TRUE(user.writeNewScript(QStringLiteral("Keynote"), QStringLiteral("Good morning")));
    user.clickTab(RootTab::scripts);
    auto* library = user.page<ScriptLibraryView>();
    ASSERT_TRUE(library);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus) << "no control has the focus";
    EXPECT_TRUE(library->isAncestorOf(focus)) << focusName();
    // Nothing before it in the screen's Tab order takes the keys.
    for (QWidget* w = library->nextInFocusChain(); w != focus; w = w->nextInFocusChain()) {
        if (library->isAncestorOf(w) && w->isVisible() && w->isEnabled()) {
            EXPECT_FALSE(w->focusPolicy() & Qt::TabFocus) << w->metaObject()->className() << " comes first";
        }
    }
}

// Tab through every control of a screen: each one that takes the focus
// shows it, with a ring at least as long as the control is high on each side.
TEST(FocusJourney, EveryTabStopOfTheWorkspaceScreensShowsItsFocus)
{
    JourneyApp user;
    user.start();
    ASSERT_TRUE(user.writeNewScript(QStringLiteral("Keynote"), QStringLiteral("Good morning, everyone.")));
    const std::vector<std::pair<const char*, std::function<void()>>> screens = {
        { "home",
            [&] {
                user.clickTab(RootTab::scripts);
                user.clickTab(RootTab::home);
            } },
        { "scripts", [&] { user.clickTab(RootTab::scripts); } },
        { "settings", [&] { user.clickTab(RootTab::settings); } },
        { "preparation",
            [&] {
                user.clickTab(RootTab::scripts);
                auto* library = user.page<ScriptLibraryView>();
                ASSERT_TRUE(library);
                JourneyApp::clickRow(library->listView(), 0);
                ASSERT_TRUE(user.waitFor([&] { return user.page<ScriptEditorView>(); }));
                ASSERT_TRUE(user.openPreparation());
            } },
    };
    for (const auto& [name, open] : screens) {
        SCOPED_TRACE(name);
        open();
        QWidget* page = user.currentPage();
        ASSERT_TRUE(page);
        int reached = 0;
        QWidget* first = nullptr;
        for (int presses = 0; presses < 120; ++presses) {
            JourneyApp::press(QKeySequence(Qt::Key_Tab));
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus) << "Tab left no control with the focus";
            if (focus == first)
                break;
            if (!first)
                first = focus;
            // A text area shows its focus by its caret.
            if (!page->isAncestorOf(focus) || qobject_cast<QPlainTextEdit*>(focus))
                continue;
            ++reached;
            const QImage withFocus = around(focus);
            focus->clearFocus();
            QCoreApplication::processEvents();
            const int changed = differingPixels(withFocus, around(focus));
            // At least a ring as tall as the control, on both sides.
            EXPECT_GE(changed, 2 * std::min(focus->width(), focus->height()))
                << focus->metaObject()->className() << " " << focus->objectName().toStdString() << " ("
                << focus->width() << "x" << focus->height() << ") shows no focus ring";
            focus->setFocus(Qt::TabFocusReason);
        }
        EXPECT_GT(reached, 0) << "Tab reaches nothing on the screen";
    }
}
