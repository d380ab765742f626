/*
 * Holds the rules for showing, renaming, deleting and restoring takes, as free functions with no
 * state of their own. The title helpers only build strings, while the functions that change takes
 * alter the records in memory first and then save the context they are given. When that save fails
 * they set the records again in memory, without a second save, and hand the error back. Deletion
 * here is just a time on the record: no movie file is touched.
 */
#include "recordings/RecordingEdits.h"

#include "model/DateClock.h"
#include "model/RecordingItem.h"
#include "platform/i18n/Localization.h"
#include "platform/store/ModelContext.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

namespace lunavek {

QString recordingDisplayTitle(const RecordingItem& recording, const QLocale& locale)
{
    const QString title = recording.title();
    return title.isEmpty() ? appLocalizedString("未命名视频", locale) : title;
}

QString shownRecordingTitle(const QString& title, qsizetype maxCharacters)
{
    if (title.size() <= maxCharacters)
        return title;
    // Only the head is looked at: a character is never longer than a few
    // dozen code units.
    const QString head = title.left(maxCharacters + 64);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    // The limit counts UTF-16 units, so it can fall inside a character: with a limit of 160 and an
    // emoji pair on units 159 and 160, the cut steps back to 159.
    finder.setPosition(maxCharacters);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    const qsizetype cut = std::max<qsizetype>(0, finder.position());
    return head.left(cut) + QChar(0x2026);
}

QString wrappableTitle(const QString& title)
{
    constexpr qsizetype kLongRun = 12;
    // Whole characters (grapheme clusters), so no break lands inside one.
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, title);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        characters << title.mid(start, finder.position() - start);
        start = finder.position();
    }
    QString shown;
    shown.reserve(title.size());
    qsizetype i = 0;
    while (i < characters.size()) {
        if (characters[i].front().isSpace()) {
            shown += characters[i++];
            continue;
        }
        qsizetype end = i;
        while (end < characters.size() && !characters[end].front().isSpace())
            ++end;
        // Counted for each run between spaces: 12 characters stay as they are, while 13 get 12
        // breaks, none before the first.
        const bool longRun = end - i > kLongRun;
        for (qsizetype k = i; k < end; ++k) {
            if (longRun && k > i)
                shown += QChar(0x200B);
            shown += characters[k];
        }
        i = end;
    }
    return shown;
}

QString trimmedRecordingTitle(const QString& draft)
{
    return draft.trimmed();
}

bool canSaveRecordingTitle(const QString& draft)
{
    return !trimmedRecordingTitle(draft).isEmpty();
}

// A blank draft is not refused here but stored as an empty title, so canSaveRecordingTitle has to
// be asked first.
platform::Expected<void> renameRecording(
    RecordingItem& recording, const QString& draft, platform::ModelContext& context)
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
    // One save covers the whole list, so a failure is undone for every take in it.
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
    // A listing can be out of date, so a listed name still goes on to the disk check; without a
    // listing the disk alone decides.
    if (fileNames && !fileNames->contains(recording.fileName()))
        return false;
    const QString path = recording.filePath();
    return !path.isEmpty() && QFileInfo::exists(path);
}

} // namespace lunavek
