#pragma once

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

QT_FORWARD_DECLARE_CLASS(QDBusConnection)

namespace lunavek::platform {

// Hands a file to the desktop: shows it selected in the file manager, opens
// it with its default application, or puts it on the clipboard as a file
// that file managers and chat programs paste. Showing and opening report
// whether anything on the desktop took the file (later, on the main thread),
// so the screen can say so when nothing did.
class FileReveal {
public:
    using Completion = std::function<void(bool handled)>;

    virtual ~FileReveal() = default;

    virtual void revealInFileManager(const QUrl& file, Completion done = {}) = 0;
    virtual void openWithDefaultApplication(const QUrl& file, Completion done = {}) = 0;
    virtual void copyToClipboard(const QUrl& file) = 0;

    // The desktop's own (a DesktopFileReveal on the session bus) unless a
    // test installed another. The installed object is not owned.
    static FileReveal& shared();
    static void setShared(FileReveal* reveal);
};

// The freedesktop way: the file manager's D-Bus interface
// org.freedesktop.FileManager1 (ShowItems) for reveal, falling back to
// opening the folder; the desktop's URL handler for opening; and a URI list
// (with GNOME's copied-files form) on the clipboard. No shell is involved.
class DesktopFileReveal final : public QObject, public FileReveal {
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    // On the session bus; openUrl defaults to QDesktopServices::openUrl.
    DesktopFileReveal();
    // On a chosen connection (tests use a private bus).
    explicit DesktopFileReveal(const QDBusConnection& bus, UrlOpener openUrl = {}, QObject* parent = nullptr);
    ~DesktopFileReveal() override;

    void revealInFileManager(const QUrl& file, Completion done = {}) override;
    void openWithDefaultApplication(const QUrl& file, Completion done = {}) override;
    void copyToClipboard(const QUrl& file) override;

    static constexpr const char* kService = "org.freedesktop.FileManager1";
    static constexpr const char* kPath = "/org/freedesktop/FileManager1";
    static constexpr const char* kInterface = "org.freedesktop.FileManager1";

signals:
    // The file manager did not answer and the folder was opened instead.
    void fellBackToFolder(const QUrl& folder);

private:
    bool openFolderOf(const QUrl& file);

    std::unique_ptr<QDBusConnection> m_bus;
    UrlOpener m_openUrl;
};

} // namespace lunavek::platform
