// Grabs the recordings screens to PNG files in both interface languages, for
// a person to look at (build/grabs/recordings/).
#include "platform/settings/Preferences.h"
#include "recordings/RecordingPlaybackController.h"
#include "recordings/RecordingPlaybackView.h"
#include "recordings/RecordingPlayerContainer.h"

#include "support/MovieFixtures.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

const QString kGrabDir = QStringLiteral(LUNAVEK_BINARY_DIR "/grabs/recordings");

void saveGrab(QWidget& widget, const QString& name)
{
    QDir().mkpath(kGrabDir);
    const QImage image = widget.grab().toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.save(kGrabDir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

class ScreenGrabs : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { platform::Preferences::shared().setAppLanguage(GetParam()); }
    void TearDown() override { platform::Preferences::shared().remove("appLanguage"); }
    QString suffix() const { return QString::fromLatin1(GetParam()); }
};

} // namespace

TEST_P(ScreenGrabs, PlaybackStates)
{
    const QString dir = test::makeTempDir("grab-playback");
    const QString movie = dir + "/take.mov";
    ASSERT_TRUE(test::makeMovie(movie, test::MovieSpec().withColor(QColor(21, 95, 86)).withSize({640, 360})));

    RecordingPlaybackView missing(QUrl::fromLocalFile(dir + "/gone.mov"));
    missing.resize(540, 304);
    missing.show();
    ASSERT_TRUE(missing.isShowingFailure());
    saveGrab(missing, "playback-missing-" + suffix());

    RecordingPlaybackView ready(QUrl::fromLocalFile(movie));
    ready.resize(540, 304);
    ready.show();
    ASSERT_TRUE(ready.isShowingLoadingBadge());
    saveGrab(ready, "playback-loading-" + suffix());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.isShowingPlayer(); }, 15000));
    auto* player = ready.findChild<RecordingPlayerView*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->poster().isNull(); }, 15000));
    saveGrab(ready, "playback-ready-" + suffix());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ScreenGrabs, ::testing::Values("zh-Hans", "en"));
