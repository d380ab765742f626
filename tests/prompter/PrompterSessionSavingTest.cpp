/*
 * Exercises what the session does with a finished movie: storing it as a library record, refusing
 * an unusable one, keeping it for a retry when the library fails, and throwing it away. Most tests
 * start from a session already in the saving phase, put a real file on disk and let the fake
 * camera hand over the take. The phase, the pending recording, the error text and the fetched
 * records then show the outcome. Library failures are armed before the take is delivered, because
 * storing happens during that delivery.
 */
#include "support/PrompterSessionFixture.h"

#include "model/RecordingItem.h"
#include "platform/async/ErrorKind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

namespace lunavek::test {
namespace {

// A movie file in the recordings folder with size bytes.
FinalizedRecording movieInRecordings(qint64 size = 4096, double duration = 12.5)
{
    // Opening a file for writing does not create its folder, so the folder has to exist first.
    EXPECT_TRUE(RecordingItem::createRecordingsDirectory());
    // A fresh UUID for each call keeps the names distinct, which matters because a take is matched
    // to an existing record by file name.
    const QString path = RecordingItem::recordingsDirectory() + QLatin1Char('/')
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".mov");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(int(size), 'm'));
    file.close();
    // The duration is just a stated value, as the bytes written are no playable movie. The size
    // matches the file until a test removes it.
    return { QUrl::fromLocalFile(path), duration, size };
}

// A recorded session in the phase saving, with its take finished.
struct Saving : PrompterSessionFixture {
    // The script is inserted and saved before reading starts, so a later check for unsaved changes
    // concerns the take's record alone. Finishing leaves the session in saving, waiting for the
    // camera to deliver.
    Saving()
    {
        setScript(QStringLiteral("一。二。"), true, true);
        script->setTitle(QStringLiteral("Morning news"));
        library->mainContext().insert(script);
        EXPECT_TRUE(library->mainContext().save());
        read();
        model->finishSession();
        EXPECT_EQ(model->phase(), VantoPhase::saving);
    }
    std::vector<std::shared_ptr<RecordingItem>> takes()
    {
        // A failed fetch is reported as a test failure and gives an empty list, so callers never
        // dereference a missing result.
        auto found = library->mainContext().fetch<RecordingItem>();
        EXPECT_TRUE(found);
        return found ? *found : std::vector<std::shared_ptr<RecordingItem>> {};
    }
};

TEST(PrompterSessionSaving, AFinishedTakeBecomesOneRecordWithTheScriptsTitleAndTheTakesLength)
{
    Saving f;
    const FinalizedRecording take = movieInRecordings(4096, 12.5);
    // Empties the log of the calls made while reading and finishing, so the comparison below sees
    // just what delivering the take causes.
    f.takeLog();
    f.fakes.camera->finishTake(take);
    EXPECT_EQ(f.model->phase(), VantoPhase::completed);
    EXPECT_EQ(f.takeLog(), (QStringList { "speech.stop", "recordingSpeech.stop" }));
    ASSERT_EQ(f.takes().size(), 1u);
    const auto record = f.takes().front();
    EXPECT_EQ(record->fileName(), take.url.fileName());
    EXPECT_EQ(record->title(), QStringLiteral("Morning news"));
    EXPECT_EQ(record->scriptID(), f.script->id());
    EXPECT_EQ(record->duration(), 12.5);
    EXPECT_EQ(f.model->persistedRecordingFileName(), take.url.fileName());
    EXPECT_FALSE(f.model->pendingRecording());
    // A context without changes shows that the record was saved and not merely inserted.
    EXPECT_FALSE(f.library->mainContext().hasChanges());

    // Delivered again, or retried after it was stored: nothing more.
    f.model->persistRecording(take);
    f.model->handleFinalizedRecording(take);
    EXPECT_EQ(f.takes().size(), 1u);
    EXPECT_EQ(f.model->phase(), VantoPhase::completed);
}

TEST(PrompterSessionSaving, ARecordOfThatFileNameAlreadyThereCountsAsStoredEvenWhenDeleted)
{
    Saving f;
    const FinalizedRecording take = movieInRecordings();
    // The existing record shares the take's file name but has a length of 3 instead of 12.5, so
    // the name alone decides that the take is already stored.
    auto existing = RecordingItem::make(*f.script, take.url.fileName(), 3);
    existing->setDeletedAt(QDateTime::currentDateTimeUtc());
    f.library->mainContext().insert(existing);
    ASSERT_TRUE(f.library->mainContext().save());
    f.fakes.camera->finishTake(take);
    EXPECT_EQ(f.model->phase(), VantoPhase::completed);
    EXPECT_EQ(f.takes().size(), 1u);
}

TEST(PrompterSessionSaving, AnEmptyOrMissingMovieFailsWithoutARecord)
{
    // The error texts below are compared in Chinese, so the language must be set before the
    // session produces them.
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    for (const bool missing : { false, true }) {
        Saving f;
        FinalizedRecording take = movieInRecordings(0);
        // The take still states 100 bytes after its file is gone, so the session has to look at
        // the disk and cannot rely on the stated size.
        if (missing) {
            take = movieInRecordings(100);
            QFile::remove(take.url.toLocalFile());
        }
        f.fakes.camera->finishTake(take);
        EXPECT_EQ(f.model->phase(), VantoPhase::failed);
        EXPECT_EQ(f.model->errorMessage(), QStringLiteral("录制结束，但未生成可用视频文件。"));
        EXPECT_FALSE(f.model->pendingRecording());
        EXPECT_TRUE(f.takes().empty());
    }
}

TEST(PrompterSessionSaving, AStorageFailureKeepsTheTakePendingAndARetryStoresIt)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    for (const bool fetchFails : { false, true }) {
        SCOPED_TRACE(fetchFails ? "fetch" : "save");
        Saving f;
        const FinalizedRecording take = movieInRecordings();
        const platform::Error full { platform::ErrorKind::database, QStringLiteral("disk full") };
        // The injected failure is used up by one call. The session's own fetch or save consumes
        // it, so both the later takes() and the retry succeed without any reset.
        if (fetchFails)
            f.library->failNextFetch(full);
        else
            f.library->failNextSave(full);
        f.fakes.camera->finishTake(take);
        EXPECT_EQ(f.model->phase(), VantoPhase::failed);
        // The text describes the kind of error in general words; the underlying "disk full" does
        // not reach the reader.
        EXPECT_EQ(f.model->errorMessage(),
            QStringLiteral("视频文件已保存，但未能加入视频库：资料库出错，未能完成这项操作。"));
        EXPECT_EQ(f.model->pendingRecording(), take);
        EXPECT_TRUE(f.takes().empty());

        f.model->persistRecording(*f.model->pendingRecording());
        EXPECT_EQ(f.model->phase(), VantoPhase::completed);
        EXPECT_FALSE(f.model->pendingRecording());
        EXPECT_FALSE(f.model->errorMessage());
        EXPECT_EQ(f.takes().size(), 1u);
    }
}

TEST(PrompterSessionSaving, DiscardingRemovesOnlyAMovieOfTheRecordingsFolder)
{
    Saving f;
    const FinalizedRecording take = movieInRecordings();
    // A failed save is what leaves the take pending, which is the state that discarding starts
    // from.
    f.library->failNextSave(platform::Error { platform::ErrorKind::database, QStringLiteral("x") });
    f.fakes.camera->finishTake(take);
    ASSERT_TRUE(f.model->pendingRecording());
    f.model->discardVideoAndReturn();
    EXPECT_FALSE(QFileInfo::exists(take.url.toLocalFile()));
    EXPECT_FALSE(f.model->pendingRecording());
    EXPECT_EQ(f.dismissals, 1);
    // Already gone: still closes.
    Saving again;
    again.library->failNextSave(platform::Error { platform::ErrorKind::database, QStringLiteral("x") });
    const FinalizedRecording gone = movieInRecordings();
    again.fakes.camera->finishTake(gone);
    QFile::remove(gone.url.toLocalFile());
    again.model->discardVideoAndReturn();
    EXPECT_EQ(again.dismissals, 1);

    // A take that names a file elsewhere is never removed.
    Saving outside;
    const QString folder = makeTempDir(QStringLiteral("elsewhere"));
    const QString path = folder + QStringLiteral("/keep.mov");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("precious");
    file.close();
    outside.library->failNextSave(platform::Error { platform::ErrorKind::database, QStringLiteral("x") });
    // The stated size of 8 equals the length of "precious", so the take is plausible in everything
    // but its folder.
    outside.fakes.camera->finishTake({ QUrl::fromLocalFile(path), 1, 8 });
    ASSERT_TRUE(outside.model->pendingRecording());
    outside.model->discardVideoAndReturn();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(outside.dismissals, 1);
}

TEST(PrompterSessionSaving, ATakeArrivingInPromptOnlyModeIsIgnored)
{
    PrompterSessionFixture f;
    PrompterSessionModel& model = f.read();
    // The movie is a real, non-empty file in the right folder, so being in prompt-only mode is
    // what keeps it from being stored.
    model.handleFinalizedRecording(movieInRecordings());
    EXPECT_EQ(model.phase(), VantoPhase::reading);
    auto found = f.library->mainContext().fetch<RecordingItem>();
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->empty());
}

} // namespace
} // namespace lunavek::test
