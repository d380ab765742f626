// Grabs the settings screen (alone, in the main window, in the Settings
// window) and the recently deleted screen (empty and full) to PNG files in
// both interface languages, light and dark, for a person to look at
// (build/grabs/settings/).
#include "app/SettingsWindow.h"
#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "platform/i18n/AppLanguage.h"
#include "shell/ContentView.h"
#include "shell/PageServices.h"
#include "ui/NavigationStack.h"
#include "ui/RootTab.h"
#include "workspace/RecentlyDeletedView.h"
#include "workspace/VelmoraSettingsView.h"

#include "support/FakeDevicePermissions.h"
#include "support/ScopedPreferences.h"
#include "support/ScreenGrabs.h"
#include "workspace/WorkspaceFixture.h"

#include <QDir>
#include <QFile>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

using namespace lunavek;
using platform::DeviceAuthorization;

namespace {

// Besides writing the picture, this runs the clipped label check under the same name, so a test
// can fail without anyone opening the files.
void saveGrab(QWidget& widget, const QString& name)
{
    test::saveScreenGrab(widget, QStringLiteral("settings"), name);
    test::expectNoClippedLabels(widget, name);
}

// The parameter is a language code and a flag that is true for dark. Every test runs once for each
// of the four combinations.
class SettingsGrabs : public test::WorkspaceTest, public ::testing::WithParamInterface<std::tuple<const char*, bool>> {
protected:
    void SetUp() override
    {
        m_language.set(QString::fromLatin1(std::get<0>(GetParam())));
        test::WorkspaceTest::SetUp();
        // Records are marked deleted at this clock's time, which puts them about three days back
        // by the system clock.
        clock.set(QDateTime::currentDateTimeUtc().addDays(-3));
        folder = RecordingItem::recordingsDirectory();
        // Recordings left by an earlier run that did not reach TearDown would otherwise still be
        // there.
        QDir(folder).removeRecursively();
        permissions.camera = DeviceAuthorization::authorized;
    }
    void TearDown() override { QDir(folder).removeRecursively(); }
    bool dark() const { return std::get<1>(GetParam()); }
    // Gives for example "zh-Hans-dark", which keeps the four runs of a test from overwriting each
    // other's pictures.
    QString suffix() const
    {
        return QStringLiteral("%1-%2").arg(QString::fromLatin1(std::get<0>(GetParam())), dark() ? "dark" : "light");
    }
    PageServices pageServices()
    {
        PageServices services;
        // Points at a fixture member, so a test that changes a permission does so before it builds
        // the window.
        services.permissions = &permissions;
        return services;
    }

    // Adds five deleted scripts and three deleted recordings and saves them. The titles cover the
    // awkward cases: empty, padded with spaces, and too long for one line.
    void addDeletedRecords()
    {
        for (const char* title : { "产品发布会开场", "Quarterly update", "  Q3   review", "" }) {
            auto script = addScript(title, "text");
            script->setDeletedAt(clock.now());
        }
        // Also the script that the recordings below are made from.
        auto source = addScript("Episode 10 — Interview with a teacher who has spent thirty years in classrooms "
                                "across the country, and has stories to tell",
            "text");
        source->setDeletedAt(clock.now());
        ASSERT_TRUE(RecordingItem::createRecordingsDirectory().has_value());
        for (const char* title : { "毕业典礼致辞 · 第 2 条", "", "Podcast intro" }) {
            // A minute apart, so the recordings get different times.
            clock.advance(60);
            const QString file = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".mov";
            auto take = RecordingItem::make(*source, file, 12, clock);
            take->setTitle(title);
            take->setDeletedAt(clock.now());
            context().insert(take);
            // The record holds just the file name, so a file of that name is written to the
            // recordings folder. Its content is filler that gives it a size of 1.7 MB.
            QFile movie(folder + "/" + file);
            ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
            movie.write(QByteArray(1'700'000, 'x'));
        }
        ASSERT_TRUE(context().save().has_value());
    }

    // Members are created in this order, before SetUp() runs, so the appearance is in place and
    // m_live exists by the time the language is set.
    test::GrabAppearance m_appearance { dark() };
    test::ScopedAppLanguage m_language;
    AppLanguage m_live { platform::Preferences::shared() };
    test::FakeDevicePermissions permissions;
    QString folder;
};

} // namespace

TEST_P(SettingsGrabs, SettingsScreen)
{
    VelmoraSettingsView::Services services;
    services.settings.permissions = &permissions;
    services.settings.preferences = preferences.get();
    services.recentlyDeleted.context = &context();
    VelmoraSettingsView view(services);
    // Tall enough for the whole form.
    view.resize(760, 1760);
    view.show();
    saveGrab(view, "settings-full-" + suffix());
}

TEST_P(SettingsGrabs, SettingsInTheMainWindowAtItsMinimumSize)
{
    ContentView window(QStringLiteral("grab"), *container, nullptr, pageServices());
    window.resize(ContentView::minimumWidth, ContentView::minimumHeight);
    window.navigate(RootTab::settings);
    window.show();
    saveGrab(window, "window-settings-" + suffix());
    auto* page = qobject_cast<VelmoraSettingsView*>(window.navigationStack()->currentPage());
    ASSERT_NE(page, nullptr);
    // At this size the page may not fit, so a second picture is taken from its lower end.
    page->scrollArea()->verticalScrollBar()->setValue(page->scrollArea()->verticalScrollBar()->maximum());
    saveGrab(window, "window-settings-bottom-" + suffix());
    // This test adds no deleted records, so the screen opens in its empty state.
    page->openRecentlyDeleted();
    saveGrab(window, "window-recently-deleted-empty-" + suffix());
}

TEST_P(SettingsGrabs, TheSettingsWindow)
{
    // With the camera authorized in SetUp(), one picture shows both a granted and a denied
    // permission.
    permissions.microphone = DeviceAuthorization::denied;
    addDeletedRecords();
    SettingsWindow window(*container, pageServices());
    window.show();
    saveGrab(window, "settings-window-" + suffix());
    auto* page = qobject_cast<VelmoraSettingsView*>(window.navigationStack()->currentPage());
    ASSERT_NE(page, nullptr);
    // A scroll bar limits the value to its range, so a shorter page simply ends at its bottom.
    page->scrollArea()->verticalScrollBar()->setValue(560);
    saveGrab(window, "settings-window-middle-" + suffix());
    page->recentlyDeletedLink()->click();
    // Confirms that the click opened a page on the stack before it is grabbed.
    ASSERT_EQ(window.navigationStack()->depth(), 1);
    saveGrab(window, "settings-window-recently-deleted-" + suffix());
}

TEST_P(SettingsGrabs, RecentlyDeleted)
{
    {
        // Lives in its own block, so it is gone before the records are added for the full screen.
        RecentlyDeletedView empty({ &context(), {} });
        empty.resize(640, 480);
        empty.show();
        saveGrab(empty, "recently-deleted-empty-" + suffix());
    }
    addDeletedRecords();
    RecentlyDeletedView full({ &context(), {} });
    full.resize(640, 560);
    full.show();
    saveGrab(full, "recently-deleted-full-" + suffix());
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndAppearances, SettingsGrabs,
    ::testing::Combine(::testing::Values("zh-Hans", "en"), ::testing::Bool()), [](const auto& info) {
        std::string name = std::get<0>(info.param);
        // GoogleTest allows only letters, digits and underscores in these names, so "zh-Hans" with
        // dark becomes "zhHans_dark".
        std::erase(name, '-');
        return name + (std::get<1>(info.param) ? "_dark" : "_light");
    });
