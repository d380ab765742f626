#pragma once

#include "platform/async/Error.h"
#include "platform/store/Schema.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lunavek::platform {

class ModelContext;
class Scheduler;
class SqliteConnection;
struct SavedChanges;

// One object store: an SQLite file in WAL mode holding one table per entity
// of the schema (columns in attribute order, declared types, NOT NULL for
// every required attribute, the declared defaults; no keys, indexes or other
// constraints), and the main context working on it.
//
// Ownership: the container owns its main context and must outlive every other
// context made on it. Main thread only.
class ModelContainer : public QObject {
    Q_OBJECT
public:
    // Opens the store at path, creating the file and its folders when absent.
    // An empty file becomes an empty store. Fails, with SQLite's own text
    // where it has one, when the file cannot be opened or written, is not a
    // database, holds tables that differ from the schema, or belongs to
    // another program: it carries another application id, or it has no
    // tables yet but a user version set. A file that fails is left exactly
    // as it was. A store of the schema's tables without an application id
    // (made before the schema had one) opens and gets the id. The main
    // context's automatic saving runs on scheduler (the Qt event loop when
    // none is given).
    static Expected<std::unique_ptr<ModelContainer>> open(
        const Schema& schema, const QString& path, Scheduler* scheduler = nullptr);
    // <AppDataLocation>/<application name>.sqlite
    static QString defaultStorePath();

    ~ModelContainer() override;

    const Schema& schema() const { return m_schema; }
    const QString& path() const { return m_path; }
    // The context of the user interface; saves automatically.
    ModelContext& mainContext() { return *m_mainContext; }
    Scheduler& scheduler() const { return *m_scheduler; }

    // How a failed save reads for the user: given the store's error (SQLite's
    // own text), returns the error to hand to the caller. Unset, the
    // store's error is handed on as it is.
    using ErrorWording = std::function<Error(const Error&)>;
    void setErrorWording(ErrorWording wording) { m_errorWording = std::move(wording); }

    // Test seams: the next save (of any context on this container) fails with
    // error after writing its changes and rolls them back; the next fetch
    // fails with error before reading anything.
    void failNextSave(Error error) { m_saveFailure = std::move(error); }
    void failNextFetch(Error error) { m_fetchFailure = std::move(error); }

private:
    friend class ModelContext;
    ModelContainer(
        const Schema& schema, QString path, std::unique_ptr<SqliteConnection> connection, Scheduler& scheduler);

    static Expected<void> prepareTables(SqliteConnection& connection, const Schema& schema);
    SqliteConnection& connection() { return *m_connection; }
    std::optional<Error> takeSaveFailure() { return std::exchange(m_saveFailure, std::nullopt); }
    std::optional<Error> takeFetchFailure() { return std::exchange(m_fetchFailure, std::nullopt); }
    Error worded(const Error& error) const { return m_errorWording ? m_errorWording(error) : error; }
    void attach(ModelContext* context);
    void detach(ModelContext* context);
    // Hands what one context saved to every other context.
    void broadcast(ModelContext* from, const SavedChanges& changes);

    Schema m_schema;
    QString m_path;
    std::unique_ptr<SqliteConnection> m_connection;
    Scheduler* m_scheduler;
    std::vector<ModelContext*> m_contexts;
    std::unique_ptr<ModelContext> m_mainContext;
    std::optional<Error> m_saveFailure;
    std::optional<Error> m_fetchFailure;
    ErrorWording m_errorWording;
};

} // namespace lunavek::platform
