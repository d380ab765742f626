#pragma once

#include "model/LibrarySchema.h"
#include "platform/async/Error.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace lunavek {

class RecordingItem;
class ScriptItem;

namespace platform {
class ModelContext;
}

// What the recently deleted screen lists and does, apart from drawing it:
// the deleted scripts (most recently edited first) and takes (newest
// first), as the store has them; bringing one back (saved through the
// window's context); and deleting one for good, a take's movie first,
// through a context of its own whose save the other lists follow.
//
// A permanent deletion fetches the record again and acts only while it is
// still in the recently deleted area: one restored in the meantime (another
// window, an undo) is left alone. Main thread only.
class RecentlyDeletedController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY listChanged)
public:
    using Scripts = std::vector<std::shared_ptr<ScriptItem>>;
    using Recordings = std::vector<std::shared_ptr<RecordingItem>>;
    // Removes the movie at a path where a regular file stands.
    using MovieRemover = std::function<platform::Expected<void>(const QString& path)>;

    struct Services {
        platform::ModelContext* context = nullptr;
        MovieRemover removeMovie; // the file system when empty
    };

    // The record whose permanent deletion awaits confirmation.
    struct DeleteTarget {
        std::variant<std::shared_ptr<ScriptItem>, std::shared_ptr<RecordingItem>> record;
        // "script-" or "recording-" and the record's id, upper case with hyphens.
        QString id() const;
        QUuid recordID() const;
        bool isScript() const { return record.index() == 0; }
    };

    explicit RecentlyDeletedController(Services services, QObject* parent = nullptr);
    ~RecentlyDeletedController() override;

    // As the store has them now.
    Scripts scripts() const;
    Recordings recordings() const;
    bool isEmpty() const;

    // Clears the record's deletion date and saves; a failed save puts the
    // date back and sets the operation error.
    void restoreScript(const std::shared_ptr<ScriptItem>& script);
    void restoreRecording(const std::shared_ptr<RecordingItem>& recording);

    const std::optional<DeleteTarget>& permanentDeleteTarget() const { return m_target; }
    void setPermanentDeleteTarget(std::optional<DeleteTarget> target);
    // Deletes the target for good; on success the target is cleared, on a
    // failure the operation error tells why.
    void deletePermanently();

    const std::optional<QString>& operationError() const { return m_operationError; }
    void setOperationError(std::optional<QString> message);
    void clearOperationError() { setOperationError(std::nullopt); }

    // The movie at path removed when a regular file stands there (a folder,
    // a link or anything else is left alone); nothing there is no error.
    static platform::Expected<void> removeMovieFile(const QString& path);

signals:
    void listChanged();
    void permanentDeleteTargetChanged();
    void operationErrorChanged();

private:
    platform::Expected<void> deleteTarget(const DeleteTarget& target);

    Services m_services;
    std::unique_ptr<ScriptQuery> m_scripts;
    std::unique_ptr<RecordingQuery> m_recordings;
    std::optional<DeleteTarget> m_target;
    std::optional<QString> m_operationError;
};

} // namespace lunavek
