// Saving a finished take into the library exactly once, and what the
// failure panel offers when that goes wrong.

#include "platform/async/ErrorKind.h"
#include "prompter/PrompterSessionModel.h"

#include "model/LibraryErrors.h"
#include "model/LibrarySchema.h"
#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "platform/i18n/Localization.h"
#include "platform/store/ModelContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lunavek {

namespace {

// Whether path names a file directly inside the recordings folder.
bool liesInRecordingsFolder(const QString& path)
{
    const QString folder = RecordingItem::recordingsDirectory();
    // An empty folder must stop here, since QDir reads an empty path as the current directory.
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QFileInfo file(path);
    if (!RecordingItem::isPlainFileName(file.fileName()))
        return false;
    // Canonical paths resolve links and "..", and are empty for a missing directory, so two
    // missing ones cannot count as equal. With folder /v/rec, the file /v/rec/sub/a.mov has parent
    // /v/rec/sub and is refused.
    const QString parent = file.absoluteDir().canonicalPath();
    return !parent.isEmpty() && parent == QDir(folder).canonicalPath();
}

} // namespace

void PrompterSessionModel::handleFinalizedRecording(const std::optional<FinalizedRecording>& recording)
{
    if (recording)
        m_abandonedTakeStopping = false;
    if (recording && recordMode())
        persistRecording(*recording);
}

void PrompterSessionModel::persistRecording(const FinalizedRecording& recording)
{
    const QString name = recording.url.fileName();
    // A repeated report of the take saved last ends here, before it can change phase or message.
    if (m_persistedRecordingFileName == name)
        return;
    const QString path = recording.url.toLocalFile();
    if (!RecordingItem::isPlainFileName(name) || !QFileInfo::exists(path) || recording.fileSize <= 0) {
        setErrorMessage(localized(LUNAVEK_KEY("录制结束，但未生成可用视频文件。")));
        setPhase(VantoPhase::failed);
        return;
    }
    setAwaitingMovieStart(false);
    m_speech->stop();
    m_recordingSpeech->stop();
    // Kept before the first storage step, so that after a failure discardVideoAndReturn() still
    // knows which file to remove.
    setPendingRecording(recording);

    if (!m_context) {
        handleStorageFailure(platform::Error { platform::ErrorKind::unavailable, QString() });
        return;
    }
    // The name reaches SQL only as a bound parameter.
    platform::FetchDescriptor byName = recordingsWithFileName(name);
    // Only the existence of a row matters, so ordering is dropped and one result is enough.
    byName.sortBy.clear();
    byName.fetchLimit = 1;
    const auto found = m_context->fetch<RecordingItem>(byName);
    if (!found) {
        handleStorageFailure(found.error());
        return;
    }
    // A row with this name means the take is already in the library; it is treated as saved and no
    // duplicate is inserted.
    if (!found->empty()) {
        markRecordingSaved(recording.url);
        return;
    }
    const std::shared_ptr<RecordingItem> item = RecordingItem::make(*m_script, name, recording.duration);
    m_context->insert(item);
    if (const auto saved = m_context->save(); !saved) {
        // Takes the unsaved item back out; otherwise a later save of the same context, such as the
        // one in handleDisappear(), could still write it.
        m_context->remove(item);
        handleStorageFailure(saved.error());
        return;
    }
    markRecordingSaved(recording.url);
}

void PrompterSessionModel::handleStorageFailure(const platform::Error& error)
{
    setErrorMessage(localized(LUNAVEK_KEY("视频文件已保存，但未能加入视频库：")) + wordedLibraryError(error).message);
    setPhase(VantoPhase::failed);
}

void PrompterSessionModel::markRecordingSaved(const QUrl& url)
{
    // Remembered only on success, so a take that failed to store can be passed to
    // persistRecording() again.
    m_persistedRecordingFileName = url.fileName();
    setPendingRecording(std::nullopt);
    setErrorMessage(std::nullopt);
    setPhase(VantoPhase::completed);
}

void PrompterSessionModel::discardVideoAndReturn()
{
    if (m_pendingRecording) {
        // Only a movie of the recordings folder is ever removed.
        const QString path = m_pendingRecording->url.toLocalFile();
        if (liesInRecordingsFolder(path))
            QFile::remove(path);
    }
    // Forgotten even when the file was not removed, for instance because it lies outside the
    // recordings folder.
    setPendingRecording(std::nullopt);
    returnToScript();
}

} // namespace lunavek
