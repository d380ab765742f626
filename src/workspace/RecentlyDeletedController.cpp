#include "workspace/RecentlyDeletedController.h"

#include "model/LibraryErrors.h"
#include "model/RecordingItem.h"
#include "model/ScriptItem.h"
#include "platform/async/ErrorKind.h"
#include "platform/i18n/Localization.h"
#include "platform/media/MovieFiles.h"
#include "platform/store/ModelContext.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace lunavek {

namespace {

template <class Record>
void restore(
    const std::shared_ptr<Record>& record, platform::ModelContext& context, RecentlyDeletedController& controller)
{
    if (!record)
        return;
    // The old date is kept because the record changes in memory before the save. If the save
    // fails, putting the date back makes the object match the store again, so a later save of this
    // context does not restore the record unasked.
    const std::optional<QDateTime> kept = record->deletedAt();
    record->setDeletedAt(std::nullopt);
    if (auto saved = context.save(); !saved) {
        record->setDeletedAt(kept);
        controller.setOperationError(saved.error().message);
    }
}

// The record with this id, only while it is still in the recently deleted
// area; none when it was brought back in the meantime, and an error of kind
// notFound when its row is gone from the store.
template <class Record>
platform::Expected<std::shared_ptr<Record>> stillDeleted(
    platform::ModelContext& context, const platform::FetchDescriptor& withID)
{
    platform::FetchDescriptor descriptor { withID.predicate, {}, 1 };
    auto found = context.fetch<Record>(descriptor);
    if (!found)
        return std::unexpected(found.error());
    if (found->empty())
        return platform::fail(platform::ErrorKind::notFound, QStringLiteral("the record is no longer in the store"));
    if (!found->front()->deletedAt())
        return std::shared_ptr<Record>();
    return found->front();
}

// A record that another program deleted for good leaves the window's
// context, and so every list that shows it, with the reason to read.
template <class Record>
platform::Expected<void> letGo(const std::shared_ptr<Record>& record, platform::ModelContext& context)
{
    if (record && context.remove(record)) {
        if (auto saved = context.save(); !saved)
            return saved;
    }
    return std::unexpected(
        wordedLibraryError({ platform::ErrorKind::notFound, QStringLiteral("the record is no longer in the store") }));
}

} // namespace

QString RecentlyDeletedController::DeleteTarget::id() const
{
    // The prefix keeps a script and a take apart even if their uuids were equal, which
    // setPermanentDeleteTarget relies on when it compares ids.
    const QString uuid = recordID().toString(QUuid::WithoutBraces).toUpper();
    return (isScript() ? QStringLiteral("script-") : QStringLiteral("recording-")) + uuid;
}

QUuid RecentlyDeletedController::DeleteTarget::recordID() const
{
    return std::visit([](const auto& r) { return r ? r->id() : QUuid(); }, record);
}

// m_services is declared before the queries in the class, so it is already filled when they read
// the context from it. The context is dereferenced here and must be set, although Services
// defaults it to null.
RecentlyDeletedController::RecentlyDeletedController(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)),
      m_scripts(std::make_unique<ScriptQuery>(*m_services.context, deletedScripts())),
      m_recordings(std::make_unique<RecordingQuery>(*m_services.context, deletedRecordings()))
{
    connect(m_scripts.get(), &platform::LiveQuery::changed, this, &RecentlyDeletedController::listChanged);
    connect(m_recordings.get(), &platform::LiveQuery::changed, this, &RecentlyDeletedController::listChanged);
}

RecentlyDeletedController::~RecentlyDeletedController() = default;

RecentlyDeletedController::Scripts RecentlyDeletedController::scripts() const
{
    return m_scripts->results();
}

RecentlyDeletedController::Recordings RecentlyDeletedController::recordings() const
{
    return m_recordings->results();
}

bool RecentlyDeletedController::isEmpty() const
{
    return m_scripts->count() == 0 && m_recordings->count() == 0;
}

void RecentlyDeletedController::restoreScript(const std::shared_ptr<ScriptItem>& script)
{
    restore(script, *m_services.context, *this);
}

void RecentlyDeletedController::restoreRecording(const std::shared_ptr<RecordingItem>& recording)
{
    restore(recording, *m_services.context, *this);
}

void RecentlyDeletedController::setPermanentDeleteTarget(std::optional<DeleteTarget> target)
{
    // Targets are compared by id, not by object: a second object for the same script replaces the
    // first without a signal. The comparison has to come before the move, which empties the
    // argument.
    const bool changed
        = target.has_value() != m_target.has_value() || (target && m_target && target->id() != m_target->id());
    m_target = std::move(target);
    if (changed)
        emit permanentDeleteTargetChanged();
}

void RecentlyDeletedController::deletePermanently()
{
    if (!m_target)
        return;
    const DeleteTarget target = *m_target;
    if (auto deleted = deleteTarget(target); !deleted) {
        // A record that is gone already is no longer anything to delete.
        if (deleted.error().kind == platform::ErrorKind::notFound)
            setPermanentDeleteTarget(std::nullopt);
        setOperationError(deleted.error().message);
        return;
    }
    setPermanentDeleteTarget(std::nullopt);
}

platform::Expected<void> RecentlyDeletedController::deleteTarget(const DeleteTarget& target)
{
    // A context of its own, so nothing else pending in the window's context
    // is saved with the deletion.
    platform::ModelContext scratch(*m_services.context->container());
    scratch.setAutosaveEnabled(false);
    if (target.isScript()) {
        auto found = stillDeleted<ScriptItem>(scratch, scriptsWithID(target.recordID()));
        if (!found && found.error().kind == platform::ErrorKind::notFound)
            return letGo(std::get<std::shared_ptr<ScriptItem>>(target.record), *m_services.context);
        if (!found)
            return std::unexpected(wordedLibraryError(found.error()));
        if (*found)
            scratch.remove(*found);
    } else {
        auto found = stillDeleted<RecordingItem>(scratch, recordingsWithID(target.recordID()));
        if (!found && found.error().kind == platform::ErrorKind::notFound)
            return letGo(std::get<std::shared_ptr<RecordingItem>>(target.record), *m_services.context);
        if (!found)
            return std::unexpected(wordedLibraryError(found.error()));
        if (*found) {
            // The movie goes first; the record stays when it cannot. A file
            // name that is not one plain name reaches no file at all.
            const QString path = (*found)->filePath();
            if (!path.isEmpty()) {
                const MovieRemover& remover = m_services.removeMovie;
                if (auto removed = remover ? remover(path) : removeMovieFile(path); !removed)
                    return removed;
            }
            scratch.remove(*found);
        }
    }
    return scratch.save();
}

void RecentlyDeletedController::setOperationError(std::optional<QString> message)
{
    // Setting the same message again emits nothing, so the error has to be cleared in between for
    // an identical failure to be announced twice.
    if (message == m_operationError)
        return;
    m_operationError = std::move(message);
    emit operationErrorChanged();
}

platform::Expected<void> RecentlyDeletedController::removeMovieFile(const QString& path)
{
    // Only a regular file is removed, never a folder (nor what is in it) or
    // what a link points to.
    if (platform::movieFileSlot(path) != platform::MovieFileSlot::regularFile)
        return {};
    // ENOENT covers a file that disappeared after the check above: the wanted state is reached, so
    // it counts as success.
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return {};
    // Copied at once, since the calls that build the message may overwrite errno.
    const int error = errno;
    return platform::fail(platform::ErrorKind::io,
        appLocalizedString(LUNAVEK_KEY("无法删除视频文件：%@"), { QString::fromLocal8Bit(std::strerror(error)) }));
}

} // namespace lunavek
