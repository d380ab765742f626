/*
 * Drives the settings page with synthetic clicks, keys and wheel turns, and compares what it shows
 * with what the preferences hold. The page is built alone, as the root of a navigation stack, or
 * by SettingsWindow; in the first two cases the fixture's services() supplies its dependencies.
 * Those include fakes for permissions, launcher and storage size, which a test can change while
 * the page is open to see when the page reads them again. Writes are checked on the Preferences
 * object itself, in an open prompter session, in a new script draft and in a second Preferences on
 * the same file.
 */
#include "workspace/VelmoraSettingsView.h"

#include "app/SettingsWindow.h"
#include "shell/PageServices.h"

#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "platform/i18n/AppLanguage.h"
#include "platform/i18n/Localization.h"
#include "platform/settings/Preferences.h"
#include "ui/NavigationStack.h"
#include "ui/SegmentedPicker.h"
#include "ui/SteppedSlider.h"
#include "ui/SwitchToggle.h"
#include "workspace/RecentlyDeletedView.h"

#include "support/FakeDevicePermissions.h"
#include "support/FakeSystemSettingsLauncher.h"
#include "support/PrompterSessionFixture.h"
#include "support/ScopedPreferences.h"
#include "support/WheelNotches.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using namespace lunavek;
using platform::DeviceAuthorization;
using Settings = SettingsController;

namespace {

class SettingsViewTest : public ::testing::Test {
public:
    // The returned struct points into the fixture, so a page built from it must not be used after
    // the fixture is gone. Pages local to a test body meet this, since they are destroyed before
    // the fixture.
    VelmoraSettingsView::Services services(platform::Preferences* preferences)
    {
        VelmoraSettingsView::Services s;
        s.settings.preferences = preferences;
        s.settings.permissions = &permissions;
        s.settings.launcher = &launcher;
        // The lambda reads storage when it is called, not when the page is built. A test can
        // therefore assign a new size and then check which action makes the page measure again.
        s.settings.measureStorage = [this] { return storage; };
        s.recentlyDeleted.context = session.library ? &session.library->mainContext() : nullptr;
        return s;
    }

    // Focus is given with the Tab reason, as if the user had reached the widget from the keyboard,
    // before the key is sent.
    static void press(QWidget* widget, Qt::Key key)
    {
        widget->setFocus(Qt::TabFocusReason);
        QTest::keyClick(widget, key);
    }
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    // Declared before session, so it is constructed earlier and destroyed later. The Chinese texts
    // expected in the tests depend on it.
    test::ScopedAppLanguage chineseByDefault { "zh-Hans" };
    // These are the keys behind sliders 0 to 3, in that order.
    test::ScopedPreferences defaults { { "defaultFontSize", "defaultScrollSpeed", "prompterFocusRatio",
        "recordingFocusRatio" } };
    test::PrompterSessionFixture session;
    test::FakeDevicePermissions permissions;
    test::FakeSystemSettingsLauncher launcher;
    // In bytes. The page shows sizes in decimal units: 2,500,000 becomes "2.5 MB" and 1234 becomes
    // "1 KB".
    qint64 storage = 0;
};

} // namespace

TEST_F(SettingsViewTest, AFreshInstallationShowsEveryDefaultAndWritesNothing)
{
    // The file lies in a new temporary directory, so no key is stored and the page has to fall
    // back on its defaults.
    platform::Preferences fresh(test::makeTempDir("fresh") + "/Lunavek.ini");
    permissions.camera = DeviceAuthorization::authorized;
    VelmoraSettingsView view(services(&fresh));
    view.resize(700, 900);
    view.show();

    EXPECT_EQ(view.usageModePicker()->value(), QVariant(false));
    EXPECT_EQ(view.usageModePicker()->currentIndex(), 0);
    EXPECT_TRUE(view.toggle(Settings::defaultVoiceFollowing)->isChecked());
    EXPECT_TRUE(view.toggle(Settings::countdown)->isChecked());
    EXPECT_TRUE(view.toggle(Settings::screenAwake)->isChecked());
    EXPECT_TRUE(view.toggle(Settings::guideEnabled)->isChecked());
    EXPECT_FALSE(view.toggle(Settings::prompterMirrored)->isChecked());
    // In slider order: font size, scroll speed, prompter focus ratio, recording focus ratio. The
    // ratios are stored as fractions and shown as percentages, so 0.02 reads "2 %".
    const QStringList shown { "32 pt", "44 pt/s", "2 %", "0 %" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view.sliderValueLabel(i)->text(), shown[i]);
    // 44 is off the 5-point grid: shown as stored, the knob at the nearest step.
    EXPECT_EQ(view.slider(1)->value(), 44);
    EXPECT_EQ(view.languagePicker()->value(), QVariant("system"));
    EXPECT_EQ(view.storageLabel()->text(), "0 字节");
    EXPECT_EQ(view.windowTitle(), "设置");
    EXPECT_FALSE(view.versionLabel()->text().isEmpty());
    // Camera allowed, microphone not yet asked: no way to the system settings.
    EXPECT_EQ(view.permissionStatusLabel(0)->text(), "已允许");
    EXPECT_EQ(view.permissionStatusLabel(1)->text(), "使用时询问");
    EXPECT_EQ(view.permissionStatusLabel(2)->text(), "设备端识别，无需额外授权");
    EXPECT_TRUE(view.openSettingsButton()->isHidden());
    // Runs pending events first, so that a write queued while the page was being built would be
    // caught by the checks below.
    QCoreApplication::processEvents();
    // Asks for the raw value, which is null for a missing key. A typed getter would return the
    // default and hide the difference between showing 44 and storing it.
    EXPECT_TRUE(fresh.value("defaultScrollSpeed").isNull());
    EXPECT_TRUE(QSettings(fresh.fileName(), QSettings::IniFormat).allKeys().isEmpty());
}

TEST_F(SettingsViewTest, EveryControlWritesItsKeyIntoTheOpenSessionAndTheNextScriptAndKeepsIt)
{
    // The page, the open session and the draft made later share this one object, so a click on the
    // page can reach the others.
    platform::Preferences& preferences = *session.preferences;
    PrompterSessionModel& model = session.appear();
    VelmoraSettingsView view(services(&preferences));
    view.resize(700, 1400);
    view.show();
    // The clicks below flip whatever state they find. If the countdown started switched on, the
    // click would turn it off and the later expectations would be reversed.
    ASSERT_FALSE(view.toggle(Settings::countdown)->isChecked()); // the fixture turned it off

    click(view.usageModePicker()->segment(1));
    click(view.toggle(Settings::defaultVoiceFollowing));
    click(view.toggle(Settings::countdown));
    click(view.toggle(Settings::screenAwake));
    click(view.toggle(Settings::guideEnabled));
    click(view.toggle(Settings::prompterMirrored));
    // One press of Right is one step: the font size goes from 32 to 34, and the two ratios from
    // 0.02 to 0.03 and from 0 to 0.01.
    for (int i = 0; i < 4; ++i)
        press(view.slider(i)->slider(), Qt::Key_Right);
    // The session follows at once.
    EXPECT_TRUE(model.countdownEnabled());
    EXPECT_FALSE(model.keepScreenAwake());
    EXPECT_FALSE(model.guideEnabled());
    EXPECT_TRUE(model.prompterMirrored());
    EXPECT_DOUBLE_EQ(model.focusRatio(), 0.03);
    EXPECT_DOUBLE_EQ(model.recordingFocusRatio(), 0.01);
    // The next new script takes the defaults.
    auto draft = ScriptItem::makeDraft(preferences);
    EXPECT_TRUE(draft->recordVideo());
    EXPECT_FALSE(draft->voiceFollowing());
    EXPECT_EQ(draft->fontSize(), 34);
    // The speed leaves 44 for a step of the grid.
    const double speed = preferences.defaultScrollSpeed();
    // Both results are accepted: 45 if the step from 44 lands on the next grid point, 50 if it is
    // counted from a knob already resting at 45.
    EXPECT_TRUE(speed == 45 || speed == 50) << speed;
    EXPECT_EQ(draft->scrollSpeed(), speed);
    EXPECT_EQ(view.sliderValueLabel(1)->text(), QString::number(speed) + " pt/s");
    EXPECT_EQ(view.sliderValueLabel(2)->text(), "3 %");

    // A change made elsewhere (the session's display settings) shows here.
    preferences.setPrompterMirrored(false);
    // 0.29 * 100 is slightly below 29 in double arithmetic, so a label that truncated instead of
    // rounding would read "28 %".
    preferences.setPrompterFocusRatio(0.29);
    EXPECT_FALSE(view.toggle(Settings::prompterMirrored)->isChecked());
    EXPECT_EQ(view.sliderValueLabel(2)->text(), "29 %");

    // The program opened again finds every one.
    const QString file = preferences.fileName();
    // Writes pending changes to the file before the second object reads it.
    preferences.sync();
    platform::Preferences reopened(file);
    EXPECT_TRUE(reopened.defaultRecordVideo());
    EXPECT_FALSE(reopened.defaultVoiceFollowing());
    EXPECT_TRUE(reopened.countdownEnabled());
    EXPECT_FALSE(reopened.keepScreenAwake());
    EXPECT_FALSE(reopened.prompterGuideEnabled());
    // The mirror setting and the prompter focus ratio must come back with the values set last,
    // false and 0.29, not with those from the clicks.
    EXPECT_FALSE(reopened.prompterMirrored());
    EXPECT_EQ(reopened.defaultFontSize(), 34);
    EXPECT_EQ(reopened.defaultScrollSpeed(), speed);
    EXPECT_DOUBLE_EQ(reopened.prompterFocusRatio(), 0.29);
    EXPECT_DOUBLE_EQ(reopened.recordingFocusRatio(), 0.01);
}

// The page and the AppLanguage object both use the shared preferences, so the choice made in the
// picker reaches the object that switches the texts.
TEST_F(SettingsViewTest, TheLanguageSwitchesTheWholeScreenAtOnceAndIsKept)
{
    test::ScopedAppLanguage language("zh-Hans");
    // What the application does: re-translate every window when the setting changes.
    AppLanguage live(platform::Preferences::shared());
    storage = 2'500'000;
    VelmoraSettingsView view(services(&platform::Preferences::shared()));
    view.resize(700, 900);
    view.show();
    EXPECT_EQ(view.storageLabel()->text(), "2.5 MB");
    EXPECT_EQ(view.openSettingsButton()->text(), "打开系统设置");

    // An index into the picker's segments: 2 stores "en", while 0 stores "system".
    const int english = 2;
    click(view.languagePicker()->segment(english));
    // Changing the language involves events that are delivered later, so they are processed before
    // the texts are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(platform::Preferences::shared().appLanguage(), "en");
    EXPECT_EQ(view.windowTitle(), "Settings");
    EXPECT_EQ(view.openSettingsButton()->text(), "Open System Settings");
    EXPECT_EQ(view.recentlyDeletedLink()->text(), "Recently Deleted");
    storage = 0;
    // Assigning storage does not change the label by itself; the refresh measures again and writes
    // the zero size in English words.
    view.controller().refreshStatus();
    EXPECT_EQ(view.storageLabel()->text(), "0 bytes");

    click(view.languagePicker()->segment(0));
    QCoreApplication::processEvents();
    EXPECT_EQ(platform::Preferences::shared().appLanguage(), "system");
}

TEST_F(SettingsViewTest, PermissionsAreReadAgainWhenTheWindowComesBack)
{
    permissions.camera = DeviceAuthorization::authorized;
    permissions.microphone = DeviceAuthorization::denied;
    VelmoraSettingsView view(services(session.preferences.get()));
    view.resize(700, 900);
    view.show();
    EXPECT_EQ(view.permissionStatusLabel(1)->text(), "未允许");
    // Compares the two colours with each other instead of with a fixed one, so the check holds
    // whatever the palette is, as long as a denied permission stands out from an allowed one.
    EXPECT_NE(view.permissionStatusLabel(1)->palette().color(QPalette::WindowText),
        view.permissionStatusLabel(0)->palette().color(QPalette::WindowText));
    ASSERT_FALSE(view.openSettingsButton()->isHidden());
    click(view.openSettingsButton());
    EXPECT_EQ(launcher.opened, 1);

    // The user allows the microphone in the system settings and comes back.
    permissions.microphone = DeviceAuthorization::authorized;
    storage = 1234;
    // The fake has already changed, but the page still shows the old answer: it reads permissions
    // on return, not continuously.
    EXPECT_EQ(view.permissionStatusLabel(1)->text(), "未允许");
    QWidget other;
    other.show();
    // The other window is made active first, so that activating the page is a real change of
    // window and not a repeat.
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(&view);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.permissionStatusLabel(1)->text(), "已允许");
    EXPECT_TRUE(view.openSettingsButton()->isHidden());
    // The same return also measures the storage again.
    EXPECT_EQ(view.storageLabel()->text(), "1 KB");
}

TEST_F(SettingsViewTest, TheLinkPushesRecentlyDeletedOntoTheSameStack)
{
    NavigationStack stack;
    auto* view = new VelmoraSettingsView(services(session.preferences.get()));
    stack.setRoot(view);
    stack.resize(700, 900);
    static_cast<QWidget&>(stack).show();
    view->recentlyDeletedLink()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view->recentlyDeletedLink(), Qt::Key_Return);
    // The depth counts the pages above the root: 0 for the root alone, 1 once the link has pushed
    // its page.
    ASSERT_EQ(stack.depth(), 1);
    auto* deleted = qobject_cast<RecentlyDeletedView*>(stack.currentPage());
    ASSERT_NE(deleted, nullptr);
    EXPECT_TRUE(deleted->isShowingEmptyState());
    stack.pop();
    // Going back has to show the very same page object, not a rebuilt one.
    EXPECT_EQ(stack.currentPage(), view);
}

TEST_F(SettingsViewTest, TheSettingsWindowLeadsBackFromRecentlyDeleted)
{
    PageServices services;
    services.permissions = &permissions;
    SettingsWindow window(*session.library, services);
    window.show();
    auto* root = qobject_cast<VelmoraSettingsView*>(window.navigationStack()->root());
    ASSERT_NE(root, nullptr);
    // findChild returns the first match, so this relies on the back button being the first tool
    // button found in the window.
    auto* back = window.findChild<QToolButton*>();
    ASSERT_NE(back, nullptr);
    // isVisible is also false while the window itself is hidden, so this says something about the
    // button only because the window has been shown.
    EXPECT_FALSE(back->isVisible());
    click(root->recentlyDeletedLink());
    ASSERT_EQ(window.navigationStack()->depth(), 1);
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(back->accessibleName(), "返回");
    click(back);
    EXPECT_EQ(window.navigationStack()->depth(), 0);
    EXPECT_FALSE(back->isVisible());
}

TEST_F(SettingsViewTest, TheWheelScrollsThePagePastSlidersAndOnlyAFocusedSliderTakesIt)
{
    // The Settings tab, and the same page in the Settings window.
    PageServices pageServices;
    pageServices.permissions = &permissions;
    // This page gets the shared preferences, the object whose change signal is watched below for
    // both screens.
    auto tab = std::make_unique<VelmoraSettingsView>(services(&platform::Preferences::shared()));
    tab->resize(700, 600);
    auto window = std::make_unique<SettingsWindow>(*session.library, pageServices);
    auto* inWindow = qobject_cast<VelmoraSettingsView*>(window->navigationStack()->root());
    ASSERT_NE(inWindow, nullptr);
    // The first of each pair is the widget to show and activate, the second the settings page in
    // it; for the tab they are the same.
    const std::pair<QWidget*, VelmoraSettingsView*> screens[]
        = { { tab.get(), tab.get() }, { window.get(), inWindow } };
    for (const auto& [shown, view] : screens) {
        SCOPED_TRACE(shown->metaObject()->className());
        shown->show();
        shown->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        // Created anew in each round and after the page is shown, so the count holds only changes
        // made during that round's wheel turns.
        QSignalSpy written(&platform::Preferences::shared(), &platform::Preferences::changed);
        std::vector<double> values;
        // Read again in each round, because the first one leaves the font size a step higher in
        // the preferences that both pages use.
        for (int i = 0; i < 4; ++i)
            values.push_back(view->slider(i)->value());

        // Down from the first slider, up from the last.
        const test::WheelWalk walk = test::readPageWithWheel(view->scrollArea(), view->slider(0), view->slider(3));
        // If the whole page fitted into the window, nothing would scroll and the checks below
        // would prove nothing.
        EXPECT_GT(walk.maximum, 0) << "the page scrolls";
        EXPECT_TRUE(walk.scrolledAllTheWay())
            << ::testing::PrintToString(walk.down) << " " << ::testing::PrintToString(walk.up);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(view->slider(i)->value(), values[size_t(i)]) << i;
        EXPECT_EQ(written.count(), 0);

        // Once the user has tabbed to a slider, the wheel over it moves it
        // a step, and the page stays.
        SteppedSlider* size = view->slider(0);
        view->scrollArea()->ensureWidgetVisible(size);
        // Taken after ensureWidgetVisible, which may itself scroll the page.
        const int offset = view->scrollArea()->verticalScrollBar()->value();
        size->slider()->setFocus(Qt::TabFocusReason);
        test::turnWheel(size->slider(), size->slider()->rect().center(), 1);
        EXPECT_GT(size->value(), values[0]);
        EXPECT_EQ(view->scrollArea()->verticalScrollBar()->value(), offset);
        ASSERT_EQ(written.count(), 1);
        EXPECT_EQ(written.front().front().toString(), "defaultFontSize");
        // Hidden so that the next screen can become the active window, which its focus check
        // needs.
        shown->hide();
    }
}

// Numbers in the settings file far out of range show at the ends of their
// sliders, and infinite ones as the defaults, never as an overflowed integer.
TEST_F(SettingsViewTest, OutOfRangeNumbersInTheSettingsFileShowWithinTheSliders)
{
    struct Case {
        // Written to the file as it stands, so the number is parsed by the code under test.
        const char* stored;
        QStringList shown;
    };
    const Case cases[] = {
        { "1e300", { "64 pt", "120 pt/s", "46 %", "46 %" } },
        { "-1e300", { "20 pt", "15 pt/s", "0 %", "0 %" } },
        { "inf", { "32 pt", "44 pt/s", "2 %", "0 %" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString path = test::makeTempDir("extreme") + "/Lunavek.ini";
        {
            // The inner block ends the life of the QFile, which flushes and closes it before
            // Preferences opens the same path.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // QSettings keeps keys without a group under this section in INI files.
            f.write("[General]\n");
            for (const char* key :
                { "defaultFontSize", "defaultScrollSpeed", "prompterFocusRatio", "recordingFocusRatio" })
                f.write(QByteArray(key) + '=' + c.stored + '\n');
        }
        platform::Preferences extreme(path);
        VelmoraSettingsView view(services(&extreme));
        view.resize(700, 900);
        view.show();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(view.sliderValueLabel(i)->text(), c.shown[i]) << i;
    }
}
