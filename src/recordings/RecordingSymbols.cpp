#include "recordings/RecordingSymbols.h"

#include <QHash>
#include <QPainter>

namespace lunavek {

namespace {

QString themeName(const QString& symbol)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("play.fill"), QStringLiteral("media-playback-start-symbolic")},
        {QStringLiteral("pause.fill"), QStringLiteral("media-playback-pause-symbolic")},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("view-fullscreen-symbolic")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning-symbolic")},
        {QStringLiteral("play.rectangle.fill"), QStringLiteral("media-playback-start-symbolic")},
        {QStringLiteral("pencil"), QStringLiteral("document-edit-symbolic")},
        {QStringLiteral("folder"), QStringLiteral("folder-open-symbolic")},
        {QStringLiteral("trash"), QStringLiteral("user-trash-symbolic")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("document-send-symbolic")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy-symbolic")},
        {QStringLiteral("arrow.up.forward.app"), QStringLiteral("document-open-symbolic")},
        {QStringLiteral("laptopcomputer"), QStringLiteral("computer-symbolic")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("emblem-ok-symbolic")},
        {QStringLiteral("folder.badge.questionmark"), QStringLiteral("dialog-question-symbolic")},
        {QStringLiteral("video.badge.plus"), QStringLiteral("camera-video-symbolic")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("system-search-symbolic")},
        {QStringLiteral("chevron.right"), QStringLiteral("go-next-symbolic")},
    };
    return names.value(symbol);
}

QIcon themedIcon(const QString& name)
{
    static const bool ready = [] {
        // Platforms without a desktop theme (the offscreen one) name no
        // search path; the installed Adwaita theme is the fallback.
        QStringList paths = QIcon::themeSearchPaths();
        if (!paths.contains(QStringLiteral("/usr/share/icons")))
            QIcon::setThemeSearchPaths(paths << QStringLiteral("/usr/share/icons"));
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(ready);
    return QIcon::fromTheme(name);
}

} // namespace

QPixmap recordingSymbolPixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio)
{
    const QIcon icon = themedIcon(themeName(symbol));
    if (icon.isNull())
        return {};
    const int device = qRound(size * devicePixelRatio);
    QPixmap source = icon.pixmap(QSize(device, device));
    if (source.isNull())
        return {};
    QPixmap tinted(source.size());
    tinted.fill(Qt::transparent);
    QPainter p(&tinted);
    p.drawPixmap(0, 0, source);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(tinted.rect(), color);
    p.end();
    tinted.setDevicePixelRatio(devicePixelRatio);
    return tinted;
}

QIcon recordingSymbolIcon(const QString& symbol, const QColor& color, int size)
{
    QIcon icon;
    for (qreal ratio : {1.0, 2.0})
        icon.addPixmap(recordingSymbolPixmap(symbol, size, color, ratio));
    return icon;
}

} // namespace lunavek
