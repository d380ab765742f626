// Grabs the display settings sheet and the completion screen to PNG files
// for a person to look at (build/grabs/prompter/): the sheet in each of its
// section sets at its smallest size and at its opening size, the completion
// screen in both modes in a roomy and in the smallest window and with the
// keyboard's focus on "再来一条", each in Chinese and in English, under the
// desktop's own (light) appearance.
#include "model/RecordingItem.h"
#include "prompter/DisplaySettingsSheet.h"
#include "prompter/SessionCompletionView.h"
#include "recordings/RecordingPlaybackController.h"
#include "recordings/RecordingPlaybackView.h"
#include "recordings/RecordingPlayerContainer.h"
#include "ui/VelmoraSymbols.h"

#include "prompter/HostedSession.h"
#include "prompter/StageFixtures.h"
#include "support/FakeFileReveal.h"
#include "support/MovieFixtures.h"
#include "support/ScreenGrabs.h"

#include <QFileInfo>
#include <QTest>
#include <QUuid>

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace lunavek;
using lunavek::test::HostedSession;

namespace {

// The platform theme in the file names, so grabs under another theme sit
// beside the default ones.
QString themeSuffix()
{
    const QString theme = qEnvironmentVariable("QT_QPA_PLATFORMTHEME");
    return theme.isEmpty() ? QString() : QLatin1Char('-') + theme;
}

QString scriptFor(const QString& language)
{
    return language == QLatin1String("en") ? test::englishScript() : test::chineseScript();
}

void save(QWidget& widget, const QString& name)
{
    test::saveScreenGrab(widget, QStringLiteral("prompter"), name + themeSuffix());
}

} // namespace

TEST(SessionSheetsGrabs, TheDisplaySettingsSheetInEachSectionSet)
{
    installIconThemeFallback(); // as the application does, for the symbols
    struct Set {
        const char* name;
        bool voiceFollowing;
        bool fallBack;
    };
    const Set sets[] = { { "fixed", false, false }, { "voice", true, false }, { "fallback", true, true } };
    for (const char* language : { "zh-Hans", "en" }) {
        test::InterfaceLanguageGuard guard(QString::fromLatin1(language));
        for (const Set& set : sets) {
            HostedSession s;
            s.open(scriptFor(QString::fromLatin1(language)), false, set.voiceFollowing, { 1024, 700 });
            installDisplaySettingsSheet(*s.view);
            s.read();
            if (set.fallBack)
                s.model().switchToFixedScrolling();
            s.model().openDisplaySettings();
            DisplaySettingsSheet* sheet = displaySettingsSheetOf(*s.view);
            ASSERT_TRUE(sheet);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
            const QString base = QStringLiteral("sheet-%1-%2").arg(QLatin1String(set.name), QLatin1String(language));
            save(*sheet, base);
            sheet->resize(DisplaySettingsSheet::minimumSheetSize);
            save(*sheet, base + QStringLiteral("-460x520"));
        }
    }
}

TEST(SessionSheetsGrabs, TheCompletionScreenInBothModes)
{
    installIconThemeFallback(); // as the application does, for the symbols
    ASSERT_TRUE(RecordingItem::createRecordingsDirectory());
    const QString movie = RecordingItem::recordingsDirectory() + QLatin1Char('/')
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".mov");
    ASSERT_TRUE(test::makeMovie(movie, test::MovieRecipe().withColor(QColor(40, 90, 160)).withSize({ 640, 360 })));
    const QFileInfo info(movie);

    for (const char* language : { "zh-Hans", "en" }) {
        test::InterfaceLanguageGuard guard(QString::fromLatin1(language));
        for (const bool record : { false, true }) {
            for (const QSize size : { QSize(1024, 760), QSize(820, 580) }) {
                HostedSession s;
                test::FakeFileReveal reveal;
                s.open(scriptFor(QString::fromLatin1(language)), record, false, size);
                installCompletionScreen(*s.view, { &reveal, nullptr });
                s.read();
                s.model().finishSession();
                if (record)
                    s.f.fakes.camera->finishTake({ QUrl::fromLocalFile(movie), 2.0, info.size() });
                s.f.settle();
                ASSERT_EQ(s.model().phase(), VantoPhase::completed);
                auto* screen = s.view->completionPage()->findChild<SessionCompletionView*>();
                ASSERT_TRUE(screen);
                if (RecordingPlaybackView* player = screen->player()) {
                    // Real decoding: wait for the first frame to stand in.
                    auto* view = player->findChild<RecordingPlayerView*>();
                    EXPECT_TRUE(QTest::qWaitFor(
                        [&] { return !player->controller().isLoading() && view && !view->poster().isNull(); }, 15000))
                        << "the take's first frame never stood in";
                }
                save(s.window,
                    QStringLiteral("completion-%1-%2-%3x%4")
                        .arg(QLatin1String(record ? "record" : "prompt"), QLatin1String(language))
                        .arg(size.width())
                        .arg(size.height()));
                if (size.height() < 760)
                    continue;
                // Tab round to "再来一条", as a keyboard user does.
                s.window.activateWindow();
                if (!QTest::qWaitForWindowActive(&s.window))
                    continue; // no keyboard on this display
                for (int i = 0; i < 8 && QApplication::focusWidget() != screen->anotherTakeButton(); ++i) {
                    if (QWidget* focused = QApplication::focusWidget())
                        QTest::keyClick(focused, Qt::Key_Tab);
                }
                EXPECT_EQ(QApplication::focusWidget(), screen->anotherTakeButton());
                save(s.window,
                    QStringLiteral("completion-%1-%2-focus")
                        .arg(QLatin1String(record ? "record" : "prompt"), QLatin1String(language)));
            }
        }
    }
    QFile::remove(movie);
}
