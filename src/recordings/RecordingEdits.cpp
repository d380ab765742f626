#include "recordings/RecordingEdits.h"

#include "model/DateClock.h"
#include "model/RecordingItem.h"
#include "platform/store/ModelContext.h"
#include "shell/Localization.h"

#include <QFileInfo>

namespace lunavek {

QString recordingDisplayTitle(const RecordingItem& recording, const QLocale& locale)
{
    const QString title = recording.title();
    return title.isEmpty() ? appLocalizedString("未命名视频", locale) : title;
}

QString trimmedRecordingTitle(const QString& draft)
{
    return draft.trimmed();
}

bool canSaveRecordingTitle(const QString& draft)
{
    return !trimmedRecordingTitle(draft).isEmpty();
}

platform::Expected<void> renameRecording(RecordingItem& recording, const QString& draft,
                                         platform::ModelContext& context)
{
    const QString previous = recording.title();
    recording.setTitle(trimmedRecordingTitle(draft));
    auto saved = context.save();
    if (!saved)
        recording.setTitle(previous);
    return saved;
}

platform::Expected<void> moveRecordingsToRecentlyDeleted(const std::vector<std::shared_ptr<RecordingItem>>& recordings,
                                                         platform::ModelContext& context, const DateClock& clock)
{
    for (const auto& recording : recordings)
        recording->setDeletedAt(clock.now());
    auto saved = context.save();
    if (!saved) {
        for (const auto& recording : recordings)
            recording->setDeletedAt(std::nullopt);
    }
    return saved;
}

platform::Expected<void> restoreRecordings(const std::vector<std::shared_ptr<RecordingItem>>& recordings,
                                           platform::ModelContext& context, const DateClock& clock)
{
    for (const auto& recording : recordings)
        recording->setDeletedAt(std::nullopt);
    auto saved = context.save();
    if (!saved) {
        for (const auto& recording : recordings)
            recording->setDeletedAt(clock.now());
    }
    return saved;
}

bool isMovieAvailable(const RecordingItem& recording, const std::optional<QSet<QString>>& fileNames)
{
    if (fileNames && !fileNames->contains(recording.fileName()))
        return false;
    const QString path = recording.filePath();
    return !path.isEmpty() && QFileInfo::exists(path);
}

} // namespace lunavek
