/*
 * Reveals, opens or copies a file through one shared object, either the one given to setShared or
 * a DesktopFileReveal built on first need. A reveal goes over D-Bus and turns to opening the
 * file's folder when there is no connection or the call ends in an error. That fallback and plain
 * opening use the same replaceable opener, whose result is what the completion receives.
 */
#include "platform/desktop/FileReveal.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace lunavek::platform {

namespace {
FileReveal* g_shared = nullptr;
}

FileReveal& FileReveal::shared()
{
    // Checked on every call, so setShared(nullptr) brings the desktop's own object back.
    if (g_shared)
        return *g_shared;
    static DesktopFileReveal desktop;
    return desktop;
}

void FileReveal::setShared(FileReveal* reveal)
{
    g_shared = reveal;
}

DesktopFileReveal::DesktopFileReveal() : DesktopFileReveal(QDBusConnection::sessionBus()) { }

// Defined here because the header only forward-declares QDBusConnection, and unique_ptr needs the
// full type to delete it.
DesktopFileReveal::~DesktopFileReveal() = default;

DesktopFileReveal::DesktopFileReveal(const QDBusConnection& bus, UrlOpener openUrl, QObject* parent)
    : QObject(parent), m_bus(std::make_unique<QDBusConnection>(bus)), m_openUrl(std::move(openUrl))
{
    if (!m_openUrl)
        m_openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void DesktopFileReveal::revealInFileManager(const QUrl& file, Completion done)
{
    if (!m_bus->isConnected()) {
        const bool opened = openFolderOf(file);
        if (done)
            done(opened);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
        QString::fromLatin1(kInterface), QStringLiteral("ShowItems"));
    call << QStringList { file.toString(QUrl::FullyEncoded) } << QString();
    // Owned by this object: if it is destroyed before the reply, the watcher goes too and done is
    // not called.
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, file, done = std::move(done)](QDBusPendingCallWatcher* w) {
            // Deferred, since the watcher is still emitting its signal here.
            w->deleteLater();
            bool shown = true;
            if (QDBusPendingReply<> reply = *w; reply.isError())
                shown = openFolderOf(file);
            if (done)
                done(shown);
        });
}

bool DesktopFileReveal::openFolderOf(const QUrl& file)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath());
    emit fellBackToFolder(folder);
    return m_openUrl(folder);
}

void DesktopFileReveal::openWithDefaultApplication(const QUrl& file, Completion done)
{
    // QDesktopServices answers false when no launcher (xdg-open, a portal)
    // could be found.
    const bool opened = m_openUrl(file);
    if (done)
        done(opened);
}

void DesktopFileReveal::copyToClipboard(const QUrl& file)
{
    auto* data = new QMimeData;
    data->setUrls({ file });
    // GNOME's file managers paste only this form as a file.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), QByteArrayLiteral("copy\n") + file.toEncoded());
    // Programs that paste only text get the plain path instead of a URL.
    data->setText(file.toLocalFile());
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace lunavek::platform
