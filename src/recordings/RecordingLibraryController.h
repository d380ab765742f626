#pragma once

#include "model/LibrarySchema.h"
#include "model/RecordingItem.h"
#include "model/SoftDeleteUndoController.h"
#include "platform/async/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lunavek {

class DateClock;
class RecordingFileMonitor;
class RecordingItem;

namespace platform {
class ModelContext;
}

// What the recordings library lists and does, apart from drawing it: the
// live takes newest first, those whose movie exists (filtered by the
// search), those whose movie is gone, soft deletion with one undo for every
// take moved in the last 5 seconds, and the error of the last failed save.
// Main thread only.
class RecordingLibraryController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(bool hasPendingUndo READ hasPendingUndo NOTIFY pendingUndoChanged)
public:
    using Recordings = std::vector<std::shared_ptr<RecordingItem>>;
    // How long the undo stays offered after the latest move, in seconds.
    static constexpr double kUndoSeconds = SoftDeleteUndo::kUndoSeconds;

    RecordingLibraryController(platform::ModelContext& context, RecordingFileMonitor* recordingFiles,
        platform::Scheduler& scheduler, const DateClock& clock, QObject* parent = nullptr);
    ~RecordingLibraryController() override;

    // Every live take, newest first.
    Recordings recordings();
    // The live takes whose movie is known to exist (all while the folder has
    // not been listed).
    Recordings availableRecordings();
    // The available takes whose title contains the trimmed search.
    Recordings visibleRecordings();
    // The live takes whose movie is gone; none while nothing is known.
    Recordings missingRecordings();

    QString search() const { return m_search; }
    void setSearch(const QString& search);

    void moveToRecentlyDeleted(const std::shared_ptr<RecordingItem>& recording);
    // The takes at these offsets of the visible list (past its end: skipped).
    void moveToRecentlyDeleted(std::vector<int> offsets);
    void removeStaleRecords();
    // Offers takes for undo, joining those already offered, and gives the
    // offer a fresh 5 seconds.
    void showUndo(const Recordings& recordings);
    void undoMove();
    void dismissUndo();

    const Recordings& pendingUndoRecordings() const { return m_undo->pendingUndoRecords(); }
    bool hasPendingUndo() const { return m_undo->hasPendingUndo(); }

    const std::optional<QString>& operationError() const { return m_undo->operationError(); }
    void setOperationError(std::optional<QString> message) { m_undo->setOperationError(std::move(message)); }

    RecordingFileMonitor* recordingFiles() const { return m_recordingFiles; }
    platform::ModelContext& context() const { return m_context; }
    const DateClock& clock() const { return m_clock; }

signals:
    // The lists may read differently: the store, the folder or the search changed.
    void listChanged();
    void searchChanged();
    void pendingUndoChanged();
    void operationErrorChanged();

private:
    struct Lists {
        Recordings all;
        Recordings available;
        Recordings visible;
        Recordings missing;
    };
    void move(const Recordings& recordings);
    void invalidate();
    const Lists& lists();
    Recordings uniqueRecordings();

    platform::ModelContext& m_context;
    QPointer<RecordingFileMonitor> m_recordingFiles;
    platform::Scheduler& m_scheduler;
    const DateClock& m_clock;
    std::unique_ptr<RecordingQuery> m_query;
    QString m_search;
    std::optional<Lists> m_lists;
    SoftDeleteUndoController<RecordingItem>* m_undo = nullptr;
};

} // namespace lunavek
