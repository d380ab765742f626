#pragma once

#include "model/DateClock.h"
#include "platform/async/Error.h"
#include "platform/store/PersistentObject.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

namespace lunavek {

class ScriptItem;

// One recorded take, as stored in the library. Its movie lies in the
// recordings folder under fileName.
//
// Owned through std::shared_ptr (make it with make()); see
// platform::PersistentObject for how records live in the store. Main thread
// only.
class RecordingItem : public platform::PersistentObject {
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id CONSTANT)
    Q_PROPERTY(QUuid scriptID READ scriptID CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString fileName READ fileName CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    Q_PROPERTY(double duration READ duration CONSTANT)
    Q_PROPERTY(std::optional<QDateTime> deletedAt READ deletedAt WRITE setDeletedAt NOTIFY deletedAtChanged)
public:
    // The stored attributes, in schema order.
    enum Attribute {
        idAttribute,
        scriptIDAttribute,
        titleAttribute,
        fileNameAttribute,
        createdAtAttribute,
        durationAttribute,
        deletedAtAttribute,
    };

    static const platform::EntityDescription& entityDescription();

    // A new take of script, not in any store: a fresh id, the script's id and
    // its title as it is now, the movie's file name, the length in seconds,
    // created now, live.
    static std::shared_ptr<RecordingItem> make(const ScriptItem& script, const QString& fileName, double duration,
        const DateClock& clock = SystemDateClock::shared());

    QUuid id() const;
    QUuid scriptID() const;
    QString title() const;
    void setTitle(const QString& title);
    QString fileName() const;
    QDateTime createdAt() const;
    double duration() const;
    std::optional<QDateTime> deletedAt() const;
    void setDeletedAt(const std::optional<QDateTime>& date);

    // The movie's location: the recordings folder, then fileName. Touches no
    // file. Empty when fileName is not one plain file name (see
    // isPlainFileName), so such a record's movie counts as missing and no
    // file operation can reach outside the folder.
    QUrl fileURL() const;
    QString filePath() const;

    // <AppDataLocation>/Recordings; empty when the system names no data folder.
    static QString recordingsDirectory();
    // Creates the recordings folder and any missing parents; an existing
    // folder is fine. A failure carries the file system's own message.
    static platform::Expected<void> createRecordingsDirectory();
    // One path component naming a file inside a folder: not empty, not "."
    // or "..", no "/" and no NUL character.
    static bool isPlainFileName(const QString& name);

signals:
    void titleChanged();
    void deletedAtChanged();

protected:
    void attributeChanged(int attribute) override;

private:
    RecordingItem();
};

} // namespace lunavek
