// Grabs the prompter stage to PNG files for a person to look at
// (build/grabs/prompter/): both modes, mirrored, with and without the guide,
// a Chinese and an English script, at two window sizes.
#include "platform/async/Clock.h"
#include "platform/async/Scheduler.h"
#include "prompter/PrompterSessionView.h"
#include "prompter/PrompterStage.h"
#include "speech/ScriptLines.h"
#include "ui/CameraPreview.h"

#include "prompter/StageFixtures.h"
#include "support/FakeCaptureSession.h"
#include "support/PrompterSessionFixture.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

// The macro has to expand to a string literal, since the two are joined into one at compile time.
const QString kGrabDir = QStringLiteral(LUNAVEK_BINARY_DIR "/grabs/prompter");

// One way to set up the stage. The name becomes part of the file name, so it must be unique or one
// grab overwrites another.
struct Look {
    const char* name;
    bool recordMode;
    bool mirrored;
    bool guide;
};

} // namespace

TEST(StageGrabs, ModesMirroringAndGuideInBothScripts)
{
    QDir().mkpath(kGrabDir);
    const Look looks[] = {
        { "prompt", false, false, true },
        { "record", true, false, true },
        { "prompt-mirrored", false, true, true },
        { "record-noguide", true, false, false },
    };
    const std::pair<const char*, QString> scripts[]
        = { { "zh", test::chineseScript() }, { "en", test::englishScript() } };
    const QSize sizes[] = { { 1280, 800 }, { 1920, 1080 } };
    // Declared outside the loops so that it outlives each stage, whose preview is handed a pointer
    // to it.
    test::FakeCaptureSession camera;

    for (const auto& [language, body] : scripts) {
        for (const QSize size : sizes) {
            for (const Look& look : looks) {
                // Each grab gets its own clock and scheduler. They stand before the stage because
                // it is built on them and has to be destroyed first.
                platform::ManualClock clock;
                platform::ManualScheduler scheduler(&clock);
                PrompterStage stage(scheduler, clock);
                stage.resize(size);
                stage.setFontSize(size.width() > 1280 ? 64 : 44);
                stage.setLines(segmentScriptLines(body));
                stage.setRecordMode(look.recordMode);
                stage.setMirrored(look.mirrored);
                stage.setGuideEnabled(look.guide);
                stage.setFocusRatio(look.recordMode ? 0.0 : 0.02);
                stage.setCurrentLine(2);
                stage.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
                // rowTop, read next, depends on the laid-out text, so the layout is brought up to
                // date with the new size, font and lines before the offset is taken from it.
                stage.relayoutNow();
                // Mid-script: the third line on the reading line.
                stage.setScrollOffset(stage.textColumn().rowTop(2));
                if (look.recordMode) {
                    stage.cameraPreview()->configure(&camera, nullptr);
                    stage.setCameraShown(true);
                    // The frame is sent once the preview is tied to the camera and shown; the
                    // event turn after it lets queued work finish before the grab.
                    camera.previewOutput().submitFrame(test::syntheticCameraFrame(size));
                    QCoreApplication::processEvents();
                }
                stage.relayoutNow();
                const QImage image = stage.grab().toImage();
                ASSERT_FALSE(image.isNull());
                // Four looks, two scripts and two sizes give 16 files, such as
                // stage-prompt-zh-1280x800.png. The call with three strings fills %1 to %3 in one
                // go, and the numbers then take %4 and %5.
                const QString file = QStringLiteral("%1/stage-%2-%3-%4x%5.png")
                                         .arg(kGrabDir, QLatin1String(look.name), QLatin1String(language))
                                         .arg(size.width())
                                         .arg(size.height());
                ASSERT_TRUE(image.save(file)) << file.toStdString();
            }
        }
    }
}

// The session in the window's smallest size, with its end-session alert,
// in both interface languages.
TEST(StageGrabs, SessionAtTheSmallestWindowWithItsAlert)
{
    QDir().mkpath(kGrabDir);
    for (const char* language : { "zh-Hans", "en" }) {
        test::InterfaceLanguageGuard guard(QString::fromLatin1(language));
        QPointer<PrompterSessionModel> watch;
        {
            test::PrompterSessionFixture f;
            f.setScript(
                QString::fromLatin1(language) == QLatin1String("en") ? test::englishScript() : test::chineseScript());
            f.build();
            // Taken before the model moves into the view, as f.model is empty afterwards. The
            // QPointer turns null when the model is destroyed, which the loop at the end waits
            // for.
            watch = f.model.get();
            // The view borrows the fixture's scheduler and clock, so the fixture is declared first
            // and destroyed last.
            PrompterSessionView view(std::move(f.model), PrompterSessionView::Environment { &f.scheduler, &f.clock });
            view.resize(820, 580);
            view.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
            view.appear();
            f.settle();
            f.advance(2);
            const QString suffix = QString::fromLatin1(language);
            ASSERT_TRUE(view.grab().save(kGrabDir + QStringLiteral("/session-820x580-%1.png").arg(suffix)));
            // Escape brings up the alert, so the plain session is saved before the key is sent.
            QTest::keyClick(&view, Qt::Key_Escape);
            ASSERT_TRUE(view.exitAlert());
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view.exitAlert()));
            ASSERT_TRUE(view.exitAlert()->grab().save(kGrabDir + QStringLiteral("/session-alert-%1.png").arg(suffix)));
        }
        // The model may live on for some event turns after the view. Up to 50 rounds let it
        // finish, ending early once it is gone. Deferred deletes are sent by hand because
        // processing events outside a running event loop does not carry them out.
        for (int i = 0; i < 50 && watch; ++i) {
            test::PrompterSessionFixture::settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}
