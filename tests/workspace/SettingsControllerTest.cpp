/*
 * Tests the settings screen's controller: defaults, immediate writing, slider texts, permission
 * rows, refreshing and the version text. Each test has its own preferences file and fakes for the
 * permissions and the system settings, which it changes between calls to the controller. Values
 * are read back through the controller, through a new draft or through a second Preferences on the
 * same file. The storage size is measured again on a refresh, not each time it is read.
 */
#include "workspace/SettingsController.h"

#include "model/ScriptItem.h"
#include "platform/settings/Preferences.h"

#include "support/FakeDevicePermissions.h"
#include "support/FakeSystemSettingsLauncher.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace lunavek;
using platform::DeviceAuthorization;

namespace {

class SettingsControllerTest : public ::testing::Test {
public:
    // A temporary file for each test keeps the user's real settings out and makes sure nothing has
    // been written yet.
    void SetUp() override
    {
        iniPath = test::makeTempDir("settings") + "/Lunavek.ini";
        preferences = std::make_unique<platform::Preferences>(iniPath);
    }

    // The controller gets pointers to the fixture's members, so these must outlive its use.
    std::unique_ptr<SettingsController> controller()
    {
        SettingsController::Services services;
        services.preferences = preferences.get();
        services.permissions = &permissions;
        services.launcher = &launcher;
        // Reads the field on each call, so a test can change the size after the controller has
        // been built.
        services.measureStorage = [this] { return storage; };
        return std::make_unique<SettingsController>(std::move(services));
    }

    // Kept so that a test can open the same file again with a second Preferences.
    QString iniPath;
    std::unique_ptr<platform::Preferences> preferences;
    test::FakeDevicePermissions permissions;
    test::FakeSystemSettingsLauncher launcher;
    qint64 storage = 0;
};

// Compares the text of the keys and returns a reference into the controller's static table, which
// stays valid. An unknown key throws, so a misspelt one stops the test with its name.
const SettingsController::Slider& slider(const char* key)
{
    for (const auto& s : SettingsController::sliders)
        if (QLatin1String(s.key) == QLatin1String(key))
            return s;
    throw std::logic_error(key);
}

} // namespace

TEST_F(SettingsControllerTest, NothingWrittenReadsAsTheDefaultsEveryReaderUses)
{
    auto settings = controller();
    EXPECT_FALSE(settings->defaultRecordVideo());
    EXPECT_TRUE(settings->value(SettingsController::defaultVoiceFollowing));
    EXPECT_TRUE(settings->value(SettingsController::countdown));
    EXPECT_TRUE(settings->value(SettingsController::screenAwake));
    EXPECT_TRUE(settings->value(SettingsController::guideEnabled));
    EXPECT_FALSE(settings->value(SettingsController::prompterMirrored));
    EXPECT_EQ(settings->value(slider("defaultFontSize")), 32);
    EXPECT_EQ(settings->value(slider("defaultScrollSpeed")), 44);
    EXPECT_EQ(settings->value(slider("prompterFocusRatio")), 0.02);
    EXPECT_EQ(settings->value(slider("recordingFocusRatio")), 0.0);
    EXPECT_EQ(settings->appLanguage(), "system");
    // Reading wrote nothing.
    EXPECT_TRUE(preferences->value("defaultScrollSpeed").isNull());
}

TEST_F(SettingsControllerTest, EveryChangeIsWrittenAtOnceAndKept)
{
    auto settings = controller();
    // Connected before the first change, because the count below covers each setter call.
    QSignalSpy changed(settings.get(), &SettingsController::settingChanged);
    // The values from here on all differ from the defaults, for example 48 against 32 and 90
    // against 44. A value that was not written would therefore be noticed when it is read back.
    settings->setDefaultRecordVideo(true);
    settings->setValue(SettingsController::defaultVoiceFollowing, false);
    settings->setValue(SettingsController::countdown, false);
    settings->setValue(SettingsController::screenAwake, false);
    settings->setValue(SettingsController::guideEnabled, false);
    settings->setValue(SettingsController::prompterMirrored, true);
    settings->setValue(slider("defaultFontSize"), 48);
    settings->setValue(slider("defaultScrollSpeed"), 90);
    settings->setValue(slider("prompterFocusRatio"), 0.3);
    settings->setValue(slider("recordingFocusRatio"), 0.46);
    settings->setAppLanguage("en");
    // Six switches, four sliders and the language make 11 signals, one for each change.
    EXPECT_EQ(changed.count(), 11);

    // The next new script takes the defaults.
    auto draft = ScriptItem::makeDraft(*preferences);
    // The draft is made from the preferences and knows nothing of the controller, so this shows
    // that the values were written without any closing step.
    EXPECT_TRUE(draft->recordVideo());
    EXPECT_FALSE(draft->voiceFollowing());
    EXPECT_EQ(draft->fontSize(), 48);
    EXPECT_EQ(draft->scrollSpeed(), 90);

    // And the program opened again finds them.
    preferences->sync();
    // The old object goes away before the file is opened again, so the new one has to read from
    // disk. The controller still points to it and must not be used from here on.
    preferences.reset();
    platform::Preferences reopened(iniPath);
    EXPECT_TRUE(reopened.defaultRecordVideo());
    EXPECT_FALSE(reopened.defaultVoiceFollowing());
    EXPECT_FALSE(reopened.countdownEnabled());
    EXPECT_FALSE(reopened.keepScreenAwake());
    EXPECT_FALSE(reopened.prompterGuideEnabled());
    EXPECT_TRUE(reopened.prompterMirrored());
    EXPECT_EQ(reopened.defaultFontSize(), 48);
    EXPECT_EQ(reopened.defaultScrollSpeed(), 90);
    EXPECT_EQ(reopened.prompterFocusRatio(), 0.3);
    EXPECT_EQ(reopened.recordingFocusRatio(), 0.46);
    EXPECT_EQ(reopened.appLanguage(), "en");
    // A setting nobody changed stays out of the file; writing some values does not write the other
    // defaults along with them.
    EXPECT_FALSE(reopened.contains("scriptSortByTitle"));
}

TEST_F(SettingsControllerTest, SliderValuesShowRoundedWithTheirUnits)
{
    // The value is multiplied by the scale, rounded to a whole number and followed by a space and
    // the unit. A ratio of 0.02 with scale 100 gives "2 %", and 0.125 gives 12.5 and so "13 %".
    const struct {
        double value;
        double scale;
        const char* unit;
        const char* shown;
    } cases[] = {
        { 32, 1, "pt", "32 pt" },
        { 20, 1, "pt", "20 pt" },
        { 64, 1, "pt", "64 pt" },
        { 44, 1, "pt/s", "44 pt/s" },
        { 15, 1, "pt/s", "15 pt/s" },
        { 120, 1, "pt/s", "120 pt/s" },
        { 0.02, 100, "%", "2 %" },
        { 0, 100, "%", "0 %" },
        { 0.46, 100, "%", "46 %" },
        // 0.29 × 100 falls just below 29 in binary; halves round away from zero.
        { 0.29, 100, "%", "29 %" },
        { 0.125, 100, "%", "13 %" },
        { 44.5, 1, "pt/s", "45 pt/s" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsController::sliderValueText(c.value, c.scale, c.unit), c.shown) << c.shown;

    // The rows' ranges and steps.
    EXPECT_EQ(slider("defaultFontSize").minimum, 20);
    EXPECT_EQ(slider("defaultFontSize").maximum, 64);
    EXPECT_EQ(slider("defaultFontSize").step, 2);
    EXPECT_EQ(slider("defaultScrollSpeed").step, 5);
    EXPECT_EQ(slider("recordingFocusRatio").maximum, 0.46);
}

TEST_F(SettingsControllerTest, PermissionRowsAndTheWayToTheSystemSettings)
{
    auto settings = controller();
    // The rows come as camera, microphone and speech recognition, the last with a fixed text. Not
    // yet asked is not a denial, while restricted reads the same as denied. One denied row is
    // enough for the button to show.
    const struct {
        DeviceAuthorization camera;
        DeviceAuthorization microphone;
        QStringList statuses;
        std::vector<bool> denied;
        bool button;
    } cases[] = {
        { DeviceAuthorization::authorized, DeviceAuthorization::notDetermined,
            { "已允许", "使用时询问", "设备端识别，无需额外授权" }, { false, false, false }, false },
        { DeviceAuthorization::authorized, DeviceAuthorization::denied,
            { "已允许", "未允许", "设备端识别，无需额外授权" }, { false, true, false }, true },
        { DeviceAuthorization::restricted, DeviceAuthorization::authorized,
            { "未允许", "已允许", "设备端识别，无需额外授权" }, { true, false, false }, true },
    };
    for (const auto& c : cases) {
        // The same controller serves each case, so it has to ask the permissions again whenever
        // the rows are read.
        permissions.camera = c.camera;
        permissions.microphone = c.microphone;
        const auto rows = settings->permissionRows();
        // Stops the test on a wrong size, since rows are later taken by index up to 2.
        ASSERT_EQ(rows.size(), 3u);
        QStringList statuses;
        std::vector<bool> denied;
        for (const auto& row : rows) {
            statuses << row.statusKey;
            denied.push_back(row.denied);
        }
        EXPECT_EQ(statuses, c.statuses);
        EXPECT_EQ(denied, c.denied);
        EXPECT_EQ(settings->showsOpenSettingsButton(), c.button);
    }
    EXPECT_EQ(settings->permissionRows()[0].titleKey, QStringLiteral("相机"));
    EXPECT_EQ(settings->permissionRows()[2].symbol, QStringLiteral("waveform"));
    settings->openPrivacySettings();
    // The fake counts the requests, so no real settings window opens.
    EXPECT_EQ(launcher.opened, 1);
}

TEST_F(SettingsControllerTest, TheStatusIsReadAgainWhenShownOrWhenTheWindowBecomesActive)
{
    auto settings = controller();
    EXPECT_EQ(settings->storageBytes(), 0);
    QSignalSpy refreshed(settings.get(), &SettingsController::statusRefreshed);
    storage = 12'345'678;
    // The refresh id is remembered because each refresh replaces it; a changed id tells a reader
    // that the permissions may have changed.
    const QUuid first = settings->permissionRefresh();
    settings->refreshStatus();
    EXPECT_EQ(settings->storageBytes(), 12'345'678);
    EXPECT_NE(settings->permissionRefresh(), first);

    storage = 99;
    // The arguments are the old state and then the new one. Neither of these two steps ends in the
    // active state, so the new size of 99 must not be picked up yet.
    settings->handleScenePhaseChange(Qt::ApplicationActive, Qt::ApplicationInactive);
    settings->handleScenePhaseChange(Qt::ApplicationInactive, Qt::ApplicationHidden);
    EXPECT_EQ(settings->storageBytes(), 12'345'678);
    // Becoming active is what triggers the refresh, for instance after the user returns from the
    // system settings.
    settings->handleScenePhaseChange(Qt::ApplicationInactive, Qt::ApplicationActive);
    EXPECT_EQ(settings->storageBytes(), 99);
    // One refresh was asked for directly and one came with the activation; the other two state
    // changes added none.
    EXPECT_EQ(refreshed.count(), 2);
}

TEST_F(SettingsControllerTest, VersionShowsTheBuildsNumbersAndADashForWhatIsMissing)
{
    // Version and build are each optional, and a missing one is replaced by a dash on its own, so
    // the brackets are there in all three cases.
    EXPECT_EQ(SettingsController::versionString(QString("1.2"), QString("45")), "1.2 (45)");
    EXPECT_EQ(SettingsController::versionString(QString("1.2"), std::nullopt), "1.2 (\u2014)");
    EXPECT_EQ(SettingsController::versionString(std::nullopt, std::nullopt), "\u2014 (\u2014)");
    // The program's own, from the build.
    const QString built = controller()->versionString();
    // LUNAVEK_VERSION is a string literal that joins with the bracket at compile time. The text
    // must start with exactly that version, and the check for the dash makes sure the build number
    // is set too.
    EXPECT_TRUE(built.startsWith(QStringLiteral(LUNAVEK_VERSION " ("))) << built.toStdString();
    EXPECT_FALSE(built.contains(QChar(0x2014))) << built.toStdString();
}
