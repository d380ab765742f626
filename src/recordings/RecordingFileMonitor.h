#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace lunavek {

// Why a folder could not be listed.
enum class FolderListingError {
    missing, // nothing, or no folder, stands at the path
    unreadable, // a folder is there but may not be read (permissions, I/O)
};

// The names of the visible entries of a folder (names beginning with a dot
// left out) that are regular files or links to one; sub-folders are neither
// listed nor entered.
std::expected<QSet<QString>, FolderListingError> listFolderNames(const QString& folder);

class RecordingDirectoryObservation;

// Which movie files the recordings folder holds. It lists the folder, keeps
// the names, and counts its reloads in revision, which grows by one at every
// reload whether or not anything changed: observers learn of a new listing
// through revisionChanged only. The folder is watched (inotify) for entries
// added, removed or renamed, and for its own removal; while it does not
// exist, the nearest existing folder above it is watched instead, so its
// creation is seen. Writes into a file do not count as a change.
// Main thread only.
class RecordingFileMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    using Lister = std::function<std::expected<QSet<QString>, FolderListingError>(const QString& folder)>;

    // directory empty: the default recordings folder. Lists it once.
    explicit RecordingFileMonitor(QString directory = {}, QObject* parent = nullptr);
    // With another way of listing the folder (tests).
    RecordingFileMonitor(QString directory, Lister lister, QObject* parent = nullptr);
    ~RecordingFileMonitor() override;

    // The recordings folder of the records (RecordingItem::recordingsDirectory).
    static QString defaultDirectory();

    int revision() const { return m_revision; }
    // None until the folder has been listed; empty while it does not exist.
    const std::optional<QSet<QString>>& fileNames() const { return m_fileNames; }
    const QString& directory() const { return m_directory; }

    // Whether the movie of this file name is known to exist: always true
    // while nothing is known, else an exact (case-sensitive) match.
    bool isAvailable(const QString& fileName) const;
    // The items whose movie is known to exist, in the order given: a list
    // (QList or std::vector) of anything with a fileName(), records or
    // pointers to them.
    template <typename List> List availableRecordings(const List& items) const;

    // Lists the folder again and moves the watcher. Never fails.
    void reload();

    // The folder being watched (the recordings folder or the nearest existing
    // one above it), or an empty string when nothing is watched.
    QString watchedDirectory() const;

signals:
    void revisionChanged(int revision);

private:
    void startObserving();

    QString m_directory;
    Lister m_lister;
    int m_revision = 0;
    std::optional<QSet<QString>> m_fileNames;
    std::unique_ptr<RecordingDirectoryObservation> m_observation;
};

namespace detail {
template <typename Item> QString fileNameOf(const Item& item)
{
    if constexpr (requires { item->fileName(); })
        return item->fileName();
    else
        return item.fileName();
}
} // namespace detail

template <typename List> List RecordingFileMonitor::availableRecordings(const List& items) const
{
    if (!m_fileNames)
        return items;
    List kept;
    for (const auto& item : items) {
        if (m_fileNames->contains(detail::fileNameOf(item)))
            kept.push_back(item);
    }
    return kept;
}

} // namespace lunavek
