/*
 * Describes a recorded take as a stored record and finds its movie on disk. The record's values
 * live in the base object's attributes, which the getters convert from QVariant and the setters
 * write back. Only the movie's file name is stored; the folder is worked out at each call, so
 * records hold no absolute path.
 */
#include "model/RecordingItem.h"

#include "model/ScriptItem.h"
#include "platform/async/ErrorKind.h"

#include <QFile>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace lunavek {

using platform::AttributeType;

const platform::EntityDescription& RecordingItem::entityDescription()
{
    // deletedAt is the one attribute that may be empty; the last entry makes the blank record that
    // the store fills.
    static const platform::EntityDescription entity {
        QStringLiteral("RecordingItem"),
        {
            { QStringLiteral("id"), AttributeType::uuid, false, {} },
            { QStringLiteral("scriptID"), AttributeType::uuid, false, {} },
            { QStringLiteral("title"), AttributeType::string, false, {} },
            { QStringLiteral("fileName"), AttributeType::string, false, {} },
            { QStringLiteral("createdAt"), AttributeType::date, false, {} },
            { QStringLiteral("duration"), AttributeType::real, false, {} },
            { QStringLiteral("deletedAt"), AttributeType::date, true, {} },
        },
        [] { return std::shared_ptr<platform::PersistentObject>(new RecordingItem()); },
    };
    return entity;
}

RecordingItem::RecordingItem() : PersistentObject(entityDescription()) { }

std::shared_ptr<RecordingItem> RecordingItem::make(
    const ScriptItem& script, const QString& fileName, double duration, const DateClock& clock)
{
    // The title is taken from the script at this moment, so the take keeps it if the script is
    // renamed; scriptID remains the link between them. deletedAt stays unset, which makes the take
    // a live one. Nothing here adds the record to a context.
    std::shared_ptr<RecordingItem> take(new RecordingItem());
    take->setValue(idAttribute, QVariant::fromValue(QUuid::createUuid()));
    take->setValue(scriptIDAttribute, QVariant::fromValue(script.id()));
    take->setValue(titleAttribute, script.title());
    take->setValue(fileNameAttribute, fileName);
    take->setValue(createdAtAttribute, clock.now());
    take->setValue(durationAttribute, duration);
    return take;
}

QUuid RecordingItem::id() const
{
    return value(idAttribute).value<QUuid>();
}
QUuid RecordingItem::scriptID() const
{
    return value(scriptIDAttribute).value<QUuid>();
}
QString RecordingItem::title() const
{
    return value(titleAttribute).toString();
}
void RecordingItem::setTitle(const QString& title)
{
    setValue(titleAttribute, title);
}
QString RecordingItem::fileName() const
{
    return value(fileNameAttribute).toString();
}
QDateTime RecordingItem::createdAt() const
{
    return value(createdAtAttribute).toDateTime();
}
double RecordingItem::duration() const
{
    return value(durationAttribute).toDouble();
}

std::optional<QDateTime> RecordingItem::deletedAt() const
{
    const QVariant& v = value(deletedAtAttribute);
    return v.isValid() ? std::optional<QDateTime>(v.toDateTime()) : std::nullopt;
}

void RecordingItem::setDeletedAt(const std::optional<QDateTime>& date)
{
    // An invalid QVariant stands for no date, and deletedAt() reads it back as nullopt. Passing
    // nullopt therefore restores a take to the live listings.
    setValue(deletedAtAttribute, date ? QVariant(*date) : QVariant());
}

QString RecordingItem::filePath() const
{
    const QString name = fileName();
    const QString folder = recordingsDirectory();
    // The name comes from the store, so it is checked before it becomes part of a path: "a.mov"
    // gives a file directly in the recordings folder, while "../a.mov" gives an empty path.
    // Callers must be ready for the empty result.
    if (!isPlainFileName(name) || folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + name;
}

QUrl RecordingItem::fileURL() const
{
    const QString path = filePath();
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QString RecordingItem::recordingsDirectory()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/Recordings");
}

platform::Expected<void> RecordingItem::createRecordingsDirectory()
{
    const QString folder = recordingsDirectory();
    if (folder.isEmpty())
        return platform::fail(platform::ErrorKind::unavailable, QStringLiteral("no folder for application data"));
    std::error_code error;
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    // A folder that already exists is not an error, so this can be called repeatedly. The
    // function's own result only tells whether something was created, so the error code is what
    // gets tested; this overload reports file system errors there instead of throwing.
    std::filesystem::create_directories(path, error);
    if (error)
        return platform::fail(platform::ErrorKind::io, QString::fromStdString(error.message()));
    return {};
}

bool RecordingItem::isPlainFileName(const QString& name)
{
    // A slash could lead out of the folder, "." and ".." name folders, and a null character would
    // end the path early in system calls. Dots elsewhere are fine, as in "a..b".
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

void RecordingItem::attributeChanged(int attribute)
{
    // Only the attributes with a setter here announce a change; the others are filled in by make()
    // and raise no signal.
    switch (Attribute(attribute)) {
    case titleAttribute:
        emit titleChanged();
        break;
    case deletedAtAttribute:
        emit deletedAtChanged();
        break;
    default:
        break;
    }
}

} // namespace lunavek
