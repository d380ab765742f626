#pragma once

#include "model/DateClock.h"
#include "platform/async/Error.h"
#include "platform/async/Scheduler.h"
#include "platform/store/ModelContext.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace lunavek {

// The part of soft deletion with undo that does not depend on the record
// type: the undo offer's lifetime and the error of the last failed save.
// Use SoftDeleteUndoController<Record>. Main thread only; no widgets, so
// the logic of any screen can hold one.
class SoftDeleteUndo : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasPendingUndo READ hasPendingUndo NOTIFY pendingUndoChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingUndoChanged)
public:
    // How long the undo stays offered after the latest move, in seconds.
    static constexpr double kUndoSeconds = 5.0;

    ~SoftDeleteUndo() override;

    // Whether the undo banner is up, and how many records it covers.
    bool hasPendingUndo() const { return pendingCount() > 0; }
    virtual int pendingCount() const = 0;

    // Withdraws the offer (the screen disappears; also when the time runs
    // out). The records stay in the recently deleted area.
    void dismissUndo();

    // The message of the last failed save, for the screen's alert; the
    // screen clears it when the alert closes.
    const std::optional<QString>& operationError() const { return m_operationError; }
    void setOperationError(std::optional<QString> message);
    void clearOperationError() { setOperationError(std::nullopt); }

    platform::ModelContext& context() const { return m_context; }
    const DateClock& clock() const { return m_clock; }

signals:
    // The offer appeared, grew, or went away.
    void pendingUndoChanged();
    void operationErrorChanged();

protected:
    SoftDeleteUndo(
        platform::ModelContext& context, platform::Scheduler& scheduler, const DateClock& clock, QObject* parent);

    // Gives the offer a fresh kUndoSeconds.
    void restartTimer();
    virtual void clearPending() = 0;

    platform::ModelContext& m_context;
    platform::Scheduler& m_scheduler;
    const DateClock& m_clock;

private:
    platform::TimerHandle m_undoTimer;
    std::optional<QString> m_operationError;
};

// Soft deletion with one undo over records of type Record (ScriptItem,
// RecordingItem: anything with id(), deletedAt() and setDeletedAt()).
//
// Moving records to the recently deleted area stamps their deletedAt with
// the clock's now and saves the context at once. On success the undo offer
// covers every record moved since it appeared and stays for 5 seconds after
// the latest move (on the injected scheduler). On failure every stamp is put
// back as it was, the error is reported and the offer is unchanged.
//
// Undo brings the covered records back (deletedAt cleared) and saves; on
// success the offer goes. A failed undo marks them deleted again as of now,
// reports the error and leaves the offer to run out.
template <class Record> class SoftDeleteUndoController final : public SoftDeleteUndo {
public:
    using Records = std::vector<std::shared_ptr<Record>>;

    SoftDeleteUndoController(platform::ModelContext& context, platform::Scheduler& scheduler, const DateClock& clock,
        QObject* parent = nullptr)
        : SoftDeleteUndo(context, scheduler, clock, parent)
    {
    }

    // Moves records (nulls skipped) and offers them for undo.
    platform::Expected<void> moveToRecentlyDeleted(const Records& records);
    platform::Expected<void> moveToRecentlyDeleted(const std::shared_ptr<Record>& record)
    {
        return moveToRecentlyDeleted(Records { record });
    }
    // Offers records that were moved elsewhere (a detail screen that moves
    // its own record) for undo, joining the offer and giving it a fresh
    // 5 seconds.
    void offerUndo(const Records& records);
    // Brings back every record the offer covers. Nothing to undo succeeds.
    platform::Expected<void> undoMove();

    const Records& pendingUndoRecords() const { return m_pending; }
    int pendingCount() const override { return int(m_pending.size()); }

private:
    void clearPending() override { m_pending.clear(); }

    Records m_pending;
};

template <class Record>
platform::Expected<void> SoftDeleteUndoController<Record>::moveToRecentlyDeleted(const Records& records)
{
    Records moving;
    for (const auto& record : records) {
        if (record
            && std::none_of(moving.begin(), moving.end(), [&](const auto& m) { return m->id() == record->id(); }))
            moving.push_back(record);
    }
    if (moving.empty())
        return {};
    std::vector<std::optional<QDateTime>> previous;
    previous.reserve(moving.size());
    const QDateTime now = m_clock.now();
    for (const auto& record : moving) {
        previous.push_back(record->deletedAt());
        record->setDeletedAt(now);
    }
    if (auto saved = m_context.save(); !saved) {
        for (size_t i = 0; i < moving.size(); ++i)
            moving[i]->setDeletedAt(previous[i]);
        setOperationError(saved.error().message);
        return saved;
    }
    offerUndo(moving);
    return {};
}

template <class Record> void SoftDeleteUndoController<Record>::offerUndo(const Records& records)
{
    bool grew = false;
    for (const auto& record : records) {
        if (record && std::none_of(m_pending.begin(), m_pending.end(), [&](const auto& p) {
                return p->id() == record->id();
            })) {
            m_pending.push_back(record);
            grew = true;
        }
    }
    restartTimer();
    if (grew)
        emit pendingUndoChanged();
}

template <class Record> platform::Expected<void> SoftDeleteUndoController<Record>::undoMove()
{
    if (m_pending.empty())
        return {};
    for (const auto& record : m_pending)
        record->setDeletedAt(std::nullopt);
    if (auto saved = m_context.save(); !saved) {
        const QDateTime now = m_clock.now();
        for (const auto& record : m_pending)
            record->setDeletedAt(now);
        setOperationError(saved.error().message);
        return saved;
    }
    dismissUndo();
    return {};
}

} // namespace lunavek
