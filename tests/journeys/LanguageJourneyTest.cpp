// A person switches the interface language in the Settings window while a
// prompter session is on the main window: every screen that is open follows.
#include "app/LunavekApp.h"
#include "app/SettingsWindow.h"
#include "platform/settings/Preferences.h"
#include "prompter/PreparationView.h"
#include "prompter/PrompterSessionView.h"
#include "shell/ContentView.h"
#include "shell/RootSidebar.h"
#include "support/JourneyApp.h"
#include "support/QtPrinters.h"
#include "ui/NavigationStack.h"
#include "ui/SegmentedPicker.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "workspace/VelmoraSettingsView.h"

#include <QPointer>
#include <QTest>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

using namespace lunavek;
using test::JourneyApp;

namespace {

// The settings screen of the Settings window, opened with Ctrl+, from the
// window with the focus.
VelmoraSettingsView* openSettings(JourneyApp& user)
{
    // The keys go to whichever window is active, so the caller activates the window it wants to
    // open the settings from before it calls this.
    JourneyApp::press(QKeySequence(Qt::ControlModifier | Qt::Key_Comma));
    SettingsWindow* settings = user.app().settingsWindow();
    // The checks use ADD_FAILURE and a null return, because the ASSERT macros of GoogleTest don't
    // compile in a function that returns a value.
    if (!settings || !QTest::qWaitForWindowExposed(settings)) {
        ADD_FAILURE() << "Ctrl+, opened no Settings window";
        return nullptr;
    }
    // A window that is shown need not be active yet. The Escape that the test presses next is
    // meant for this window, so it has to be active first.
    settings->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(settings));
    auto* view = qobject_cast<VelmoraSettingsView*>(settings->navigationStack()->root());
    if (!view)
        ADD_FAILURE() << "the Settings window shows no settings screen";
    return view;
}

// An ASSERT or FAIL in here ends this helper and not the test that called it. A null settings
// screen from openSettings is therefore recorded as a failure instead of being dereferenced, and
// the test goes on.
void pickLanguage(VelmoraSettingsView* settings, const QString& name)
{
    ASSERT_TRUE(settings);
    SegmentedPicker* picker = settings->languagePicker();
    // The number of segments isn't asked for: the loop runs until segment(i) gives null.
    for (int i = 0; picker->segment(i); ++i) {
        // The label has to match exactly, so callers pass the name as the picker spells it.
        // "English" is looked up this way while the interface is still Chinese.
        if (picker->segment(i)->text() == name) {
            JourneyApp::click(picker->segment(i));
            return;
        }
    }
    FAIL() << "the language picker offers no " << name.toStdString();
}

// What a person reads on each open screen.
struct OnScreen {
    QString settingsTitle;
    QString scriptsTab;
    QString launchButton;
    // This and the next field stay empty when no visible button matches, and the comparison in the
    // test then fails.
    QString finishButton;
    // Holds the accessible name of the button, not its text.
    QString closeSessionButton;
};

// Nothing is checked for null here: the Settings window, the session and the preparation screen
// must all exist when this is called.
OnScreen readScreens(JourneyApp& user, PreparationView* preparation)
{
    OnScreen seen;
    seen.settingsTitle = user.app().settingsWindow()->windowTitle();
    seen.scriptsTab = user.window()->sidebar()->item(RootTab::scripts)->text();
    seen.launchButton = preparation->launchButton()->text();
    for (QAbstractButton* button : user.session()->findChildren<QAbstractButton*>()) {
        // Both languages are accepted, so the same search works before and after the switch. A
        // button that kept its old label is still found, and shows up as "完成" where the test
        // expects "Done".
        if (button->isVisible() && (button->text() == "完成" || button->text() == "Done"))
            seen.finishButton = button->text();
        if (button->isVisible()
            && (button->accessibleName() == "结束提词" || button->accessibleName() == "End Session"))
            seen.closeSessionButton = button->accessibleName();
    }
    return seen;
}

} // namespace

TEST(LanguageJourney, EveryOpenScreenFollowsTheLanguageChosenInSettingsDuringASession)
{
    JourneyApp user;
    user.start();
    // Chinese, chosen in the Settings window; Escape closes it.
    pickLanguage(openSettings(user), QStringLiteral("简体中文"));
    JourneyApp::press(QKeySequence(Qt::Key_Escape));
    // The closed window may be gone or merely hidden; either counts as closed.
    ASSERT_TRUE(
        user.waitFor([&] { return !user.app().settingsWindow() || !user.app().settingsWindow()->isVisible(); }));
    user.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(user.window()));

    ASSERT_TRUE(user.writeNewScript(QStringLiteral("周会"), QStringLiteral("本周进展。\n下周计划。\n需要的支持。")));
    PreparationView* preparation = user.openPreparation();
    ASSERT_TRUE(preparation);
    PrompterSessionView* session = user.startSession(false, false);
    ASSERT_TRUE(session);
    // The session has to be reading before the switch, or the check after it that the phase is
    // still reading would say nothing.
    ASSERT_TRUE(user.waitFor([&] { return session->model().phase() == VantoPhase::reading; }));

    // Ctrl+, reaches the settings from inside the session.
    VelmoraSettingsView* settings = openSettings(user);
    ASSERT_TRUE(settings);
    // The Chinese reading is the baseline. Without it, a label that was English from the beginning
    // would pass the second round without having followed anything.
    OnScreen seen = readScreens(user, preparation);
    EXPECT_EQ(seen.settingsTitle, "设置");
    EXPECT_EQ(seen.scriptsTab, "文稿");
    EXPECT_EQ(seen.launchButton, "开始提词");
    EXPECT_EQ(seen.finishButton, "完成");
    EXPECT_EQ(seen.closeSessionButton, "结束提词");

    pickLanguage(settings, QStringLiteral("English"));
    // Runs the events that are waiting before the screens are read again. There is no waitFor
    // here, so a label that changes later than this counts as not having followed.
    QCoreApplication::processEvents();
    seen = readScreens(user, preparation);
    EXPECT_EQ(seen.settingsTitle, "Settings");
    EXPECT_EQ(seen.scriptsTab, "Scripts");
    EXPECT_EQ(seen.launchButton, "Start Prompting");
    EXPECT_EQ(seen.finishButton, "Done");
    EXPECT_EQ(seen.closeSessionButton, "End Session");
    // The session reads on meanwhile.
    EXPECT_EQ(session->model().phase(), VantoPhase::reading);
    // The preference holds the language code, not the label that was clicked.
    EXPECT_EQ(user.app().preferences().appLanguage(), "en");

    // Back to the main window: the session's keys still work, in English.
    user.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(user.window()));
    // The alert is answered by the text of its button, so this also needs the alert to have
    // followed the switch.
    user.answerExitAlert(QStringLiteral("End Session"));
    EXPECT_TRUE(user.waitFor([&] { return !user.session(); }));
    // Compares pointers: the window must return to the very page the session was started from, not
    // to a new one like it.
    EXPECT_EQ(user.currentPage(), preparation);
}
