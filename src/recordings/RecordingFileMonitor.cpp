#include "recordings/RecordingFileMonitor.h"

#include "model/RecordingItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lunavek {

std::expected<QSet<QString>, FolderListingError> listFolderNames(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::unexpected(FolderListingError::missing);
        return std::unexpected(FolderListingError::unreadable);
    }
    QSet<QString> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        // Only what leads to a regular file holds a movie: not a folder named
        // like one, nor a link that loops or leads nowhere. The kind comes
        // with the entry; links (and file systems that do not tell) are
        // followed with one stat.
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info;
            regular = ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (regular)
            names.insert(QFile::decodeName(entry->d_name));
        errno = 0;
    }
    const bool failed = errno != 0;
    ::closedir(dir);
    if (failed)
        return std::unexpected(FolderListingError::unreadable);
    return names;
}

// One inotify watch on one folder, with its own descriptor. Every event it
// reads asks the monitor, through the event loop, to reload; the monitor is
// held weakly, so an event after the monitor has gone is dropped. Destroying
// the observation closes the descriptor.
class RecordingDirectoryObservation {
public:
    static std::unique_ptr<RecordingDirectoryObservation> create(const QString& folder, RecordingFileMonitor* monitor)
    {
        const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0)
            return nullptr;
        // Entries added, removed or renamed, and the folder itself deleted or
        // moved (unmounting is always reported). Writes into files are not
        // asked for.
        const uint32_t mask
            = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
        if (::inotify_add_watch(fd, QFile::encodeName(folder).constData(), mask) < 0) {
            ::close(fd);
            return nullptr;
        }
        return std::unique_ptr<RecordingDirectoryObservation>(new RecordingDirectoryObservation(fd, folder, monitor));
    }

    ~RecordingDirectoryObservation()
    {
        m_notifier.setEnabled(false);
        ::close(m_fd);
    }

    const QString& folder() const { return m_folder; }

private:
    RecordingDirectoryObservation(int fd, QString folder, RecordingFileMonitor* monitor)
        : m_fd(fd), m_folder(std::move(folder)), m_monitor(monitor), m_notifier(fd, QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { readEvents(); });
    }

    void readEvents()
    {
        alignas(inotify_event) char buffer[4096];
        int events = 0;
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t offset = 0; offset < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                offset += ssize_t(sizeof(inotify_event) + event->len);
                ++events;
            }
        }
        // One reload per event, each in its own turn of the event loop, never
        // inside this callback.
        for (int i = 0; i < events; ++i) {
            QPointer<RecordingFileMonitor> monitor = m_monitor;
            if (!monitor)
                return;
            QMetaObject::invokeMethod(
                monitor,
                [monitor] {
                    if (monitor)
                        monitor->reload();
                },
                Qt::QueuedConnection);
        }
    }

    int m_fd;
    QString m_folder;
    QPointer<RecordingFileMonitor> m_monitor;
    QSocketNotifier m_notifier;
};

RecordingFileMonitor::RecordingFileMonitor(QString directory, QObject* parent)
    : RecordingFileMonitor(std::move(directory), listFolderNames, parent)
{
}

RecordingFileMonitor::RecordingFileMonitor(QString directory, Lister lister, QObject* parent)
    : QObject(parent), m_directory(directory.isEmpty() ? defaultDirectory() : QDir::cleanPath(directory)),
      m_lister(lister ? std::move(lister) : Lister(listFolderNames))
{
    reload();
}

RecordingFileMonitor::~RecordingFileMonitor() = default;

QString RecordingFileMonitor::defaultDirectory()
{
    return RecordingItem::recordingsDirectory();
}

bool RecordingFileMonitor::isAvailable(const QString& fileName) const
{
    return !m_fileNames || m_fileNames->contains(fileName);
}

void RecordingFileMonitor::reload()
{
    // The watcher moves first, so a change that lands while the folder is
    // being listed still raises an event and a further reload.
    startObserving();
    auto listing = m_lister(m_directory);
    if (listing)
        m_fileNames = std::move(*listing);
    else if (listing.error() == FolderListingError::missing)
        m_fileNames = QSet<QString>();
    // An unreadable folder keeps what was known.
    ++m_revision;
    emit revisionChanged(m_revision);
}

void RecordingFileMonitor::startObserving()
{
    m_observation.reset();
    QString candidate = m_directory;
    for (;;) {
        const QFileInfo info(candidate);
        if (info.exists() && info.isDir())
            break;
        const QString parent = QFileInfo(candidate).path();
        if (parent == candidate || candidate.isEmpty())
            return;
        candidate = parent;
    }
    m_observation = RecordingDirectoryObservation::create(candidate, this);
}

QString RecordingFileMonitor::watchedDirectory() const
{
    return m_observation ? m_observation->folder() : QString();
}

} // namespace lunavek
