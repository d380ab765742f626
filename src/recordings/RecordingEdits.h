#pragma once

#include "platform/async/Error.h"

#include <QLocale>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace lunavek {

class DateClock;
class RecordingItem;

namespace platform {
class ModelContext;
}

// The title a take is shown with: its own when it has any character (spaces
// count), else the untitled text in locale.
QString recordingDisplayTitle(const RecordingItem& recording, const QLocale& locale);

// The title as a label shows it: a run of more than a dozen characters
// without a space (a title typed as one long word) gets zero-width break
// opportunities between its characters, so it wraps inside its row instead
// of widening the whole list. Other titles come back unchanged.
QString wrappableTitle(const QString& title);

// How much of a title the list's rows and the home card show (two lines at
// most), and the detail's title (which wraps freely).
inline constexpr qsizetype kRowTitleCharacters = 160;
inline constexpr qsizetype kDetailTitleCharacters = 1000;
// The title cut to at most that many characters, whole characters only,
// with an ellipsis where it was cut: laying out a title of a million
// characters would keep the screen busy for seconds.
QString shownRecordingTitle(const QString& title, qsizetype maxCharacters);

// A rename draft as it is stored: white space and newlines cut from both ends.
QString trimmedRecordingTitle(const QString& draft);
// Whether a draft can be saved (something is left after trimming).
bool canSaveRecordingTitle(const QString& draft);

// Writes the trimmed draft as the take's title and saves, also when nothing
// changed. A failed save puts the old title back and returns the error.
platform::Expected<void> renameRecording(
    RecordingItem& recording, const QString& draft, platform::ModelContext& context);

// Moves takes to the recently deleted area, each stamped with the time read
// for it, and saves. A failed save makes them live again and returns the error.
platform::Expected<void> moveRecordingsToRecentlyDeleted(const std::vector<std::shared_ptr<RecordingItem>>& recordings,
    platform::ModelContext& context, const DateClock& clock);

// Brings takes back from the recently deleted area and saves. A failed save
// marks them deleted again, as of now, and returns the error.
platform::Expected<void> restoreRecordings(const std::vector<std::shared_ptr<RecordingItem>>& recordings,
    platform::ModelContext& context, const DateClock& clock);

// Whether a take's movie can be shown: not when the listed folder lacks its
// name, otherwise when a file stands at its path (asked each time).
bool isMovieAvailable(const RecordingItem& recording, const std::optional<QSet<QString>>& fileNames);

} // namespace lunavek
