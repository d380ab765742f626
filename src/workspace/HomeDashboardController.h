#pragma once

#include "model/LibrarySchema.h"
#include "model/SoftDeleteUndoController.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace lunavek {

class DateClock;
class RecordingFileMonitor;
class RecordingItem;
class RecordingLibraryController;
class ScriptItem;

namespace platform {
class ModelContext;
class Scheduler;
} // namespace platform

// What the home dashboard shows and does, apart from drawing it: the scripts
// that are neither deleted nor blank (most recently edited first), the one
// the continue card offers, the few the recent list shows, the takes whose
// movie exists and the newest of them, and the 5-second undo of takes the
// detail sheet moved to the recently deleted area. Everything follows the
// store live: typing in an editor of any window, saves of other contexts and
// the recordings folder. Main thread only.
class HomeDashboardController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasPendingUndo READ hasPendingUndo NOTIFY pendingUndoChanged)
public:
    using Scripts = std::vector<std::shared_ptr<ScriptItem>>;
    using Recordings = std::vector<std::shared_ptr<RecordingItem>>;

    // How many scripts the recent list shows at most.
    static constexpr int recentScriptLimit = 4;

    HomeDashboardController(platform::ModelContext& context, RecordingFileMonitor* recordingFiles,
        platform::Scheduler& scheduler, const DateClock& clock, QObject* parent = nullptr);
    ~HomeDashboardController() override;

    // The live scripts that are not blank, most recently edited first.
    Scripts visibleScripts();
    // The most recently edited visible script whose body has visible text,
    // if any: the continue card's (the welcome card shows without one).
    std::shared_ptr<ScriptItem> continueScript();
    // The first visible scripts, at most recentScriptLimit.
    Scripts recentScripts();

    // The live takes whose movie the folder holds (every live take while the
    // folder has not been listed), newest first.
    Recordings availableRecordings();
    // The first of them: the newest-video card's, if any.
    std::shared_ptr<RecordingItem> newestRecording();

    // The detail sheet moved this take to the recently deleted area: offers
    // its undo, joining the takes already offered (a take is offered once),
    // for 5 seconds from now.
    void showRecordingUndo(const std::shared_ptr<RecordingItem>& recording);
    // Brings back every offered take with one save. A failed save marks them
    // deleted again as of now and reports the error; the offer then runs out.
    // A take deleted for good elsewhere meanwhile stays gone.
    void undoRecordingDelete();
    // Withdraws the offer; the takes stay in the recently deleted area.
    void dismissUndo();

    const Recordings& pendingUndoRecordings() const;
    bool hasPendingUndo() const;

    const std::optional<QString>& operationError() const;
    void setOperationError(std::optional<QString> message);

    platform::ModelContext& context() const { return m_context; }
    RecordingFileMonitor* recordingFiles() const;

signals:
    // The visible scripts, or a field of one of them, changed.
    void scriptsChanged();
    // The live takes or the recordings folder changed.
    void recordingsChanged();
    void pendingUndoChanged();
    void operationErrorChanged();

private:
    platform::ModelContext& m_context;
    std::unique_ptr<ScriptQuery> m_scripts;
    // The takes' lists and their undo, as the recordings library keeps them.
    RecordingLibraryController* m_recordings = nullptr;
};

} // namespace lunavek
