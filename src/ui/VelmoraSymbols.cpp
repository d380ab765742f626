/*
 * Turns the symbol names used by the screens into icons and tinted pixmaps. symbolIcon() first
 * tries the symbols drawn in code, then translates the name through the table and asks the current
 * icon theme. symbolPixmap() builds on it: it brings the icon to the device size and uses its
 * alpha as a mask for one colour. The theme lookup depends on the search paths and theme names
 * that installIconThemeFallback() sets, so that call belongs before the first icon is requested.
 */
#include "ui/VelmoraSymbols.h"

#include <QDir>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QStandardPaths>

#include <array>

namespace lunavek {

namespace {

// One line per symbol: the name the screens use and the freedesktop icon
// that draws it (Adwaita's symbolic set).
const QHash<QString, QString>& symbolTable()
{
    // Built on the first call and shared afterwards. Several symbols may share one icon, as "gear"
    // and "gearshape" do, so the table cannot be read backwards from icon to symbol.
    static const QHash<QString, QString> table {
        { QStringLiteral("house"), QStringLiteral("go-home-symbolic") },
        { QStringLiteral("doc.text"), QStringLiteral("x-office-document-symbolic") },
        { QStringLiteral("video"), QStringLiteral("camera-video-symbolic") },
        { QStringLiteral("speedometer"), QStringLiteral("power-profile-balanced-symbolic") },
        { QStringLiteral("gearshape"), QStringLiteral("emblem-system-symbolic") },
        { QStringLiteral("gear"), QStringLiteral("emblem-system-symbolic") },
        { QStringLiteral("internaldrive"), QStringLiteral("drive-harddisk-symbolic") },
        { QStringLiteral("square.and.pencil"), QStringLiteral("document-edit-symbolic") },
        { QStringLiteral("trash"), QStringLiteral("user-trash-symbolic") },
        { QStringLiteral("lock.trianglebadge.exclamationmark"), QStringLiteral("system-lock-screen-symbolic") },
        { QStringLiteral("chevron.left"), QStringLiteral("go-previous-symbolic") },
        { QStringLiteral("chevron.right"), QStringLiteral("go-next-symbolic") },
        { QStringLiteral("play.fill"), QStringLiteral("media-playback-start-symbolic") },
        { QStringLiteral("pause.fill"), QStringLiteral("media-playback-pause-symbolic") },
        { QStringLiteral("play.rectangle.fill"), QStringLiteral("media-playback-start-symbolic") },
        { QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("view-fullscreen-symbolic") },
        { QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning-symbolic") },
        { QStringLiteral("pencil"), QStringLiteral("document-edit-symbolic") },
        { QStringLiteral("folder"), QStringLiteral("folder-open-symbolic") },
        { QStringLiteral("folder.badge.questionmark"), QStringLiteral("dialog-question-symbolic") },
        { QStringLiteral("square.and.arrow.up"), QStringLiteral("document-send-symbolic") },
        { QStringLiteral("laptopcomputer"), QStringLiteral("computer-symbolic") },
        { QStringLiteral("checkmark.circle.fill"), QStringLiteral("emblem-ok-symbolic") },
        { QStringLiteral("video.badge.plus"), QStringLiteral("camera-video-symbolic") },
        { QStringLiteral("magnifyingglass"), QStringLiteral("system-search-symbolic") },
        { QStringLiteral("text.alignleft"), QStringLiteral("format-justify-left-symbolic") },
        { QStringLiteral("arrow.up.arrow.down"), QStringLiteral("view-sort-ascending-symbolic") },
        { QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("emblem-synchronizing-symbolic") },
        { QStringLiteral("checkmark.circle"), QStringLiteral("emblem-ok-symbolic") },
        { QStringLiteral("exclamationmark.circle"), QStringLiteral("dialog-error-symbolic") },
        { QStringLiteral("text.viewfinder"), QStringLiteral("document-print-preview-symbolic") },
        { QStringLiteral("video.fill"), QStringLiteral("camera-video-symbolic") },
        { QStringLiteral("xmark"), QStringLiteral("window-close-symbolic") },
        { QStringLiteral("slider.horizontal.3"), QStringLiteral("preferences-desktop-display-symbolic") },
        { QStringLiteral("pause.circle.fill"), QStringLiteral("media-playback-pause-symbolic") },
        { QStringLiteral("record.circle.fill"), QStringLiteral("media-record-symbolic") },
        { QStringLiteral("arrow.down.circle"), QStringLiteral("document-save-symbolic") },
        { QStringLiteral("mic.fill"), QStringLiteral("audio-input-microphone-symbolic") },
        { QStringLiteral("arrow.counterclockwise"), QStringLiteral("object-rotate-left-symbolic") },
        { QStringLiteral("minus"), QStringLiteral("list-remove-symbolic") },
        { QStringLiteral("plus"), QStringLiteral("list-add-symbolic") },
        { QStringLiteral("camera.fill"), QStringLiteral("camera-photo-symbolic") },
        { QStringLiteral("clock"), QStringLiteral("document-open-recent-symbolic") },
        { QStringLiteral("sparkles"), QStringLiteral("starred-symbolic") },
        { QStringLiteral("lock.shield"), QStringLiteral("security-high-symbolic") },
        { QStringLiteral("doc.badge.plus"), QStringLiteral("document-new-symbolic") },
    };
    return table;
}

// Serves both as the theme itself when none is usable and as the fallback behind the desktop's own
// theme.
const QString kFallbackTheme = QStringLiteral("Adwaita");

// A sound wave as a row of upright rounded bars of uneven height, which the
// freedesktop themes do not have (their nearest icons are a microphone and a
// loudspeaker). Drawn in black like a symbolic icon, so it tints the same way.
class WaveformIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        static constexpr std::array<qreal, 7> heights { 0.30, 0.62, 0.92, 0.50, 1.0, 0.70, 0.36 };
        // The drawing stays square in a rectangle of any shape: it takes the shorter side and
        // centres itself along the longer one.
        const qreal side = qMin(rect.width(), rect.height());
        const QRectF box(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0, side, side);
        const qreal inset = side / 16.0;
        const QRectF area = box.adjusted(inset, inset, -inset, -inset);
        const int count = int(heights.size());
        // Bars and gaps in a 3 : 2 ratio across the width.
        const qreal bar = area.width() * 3.0 / (5.0 * count - 2.0);
        // Seven bars and six gaps of two thirds of a bar make 11 bar widths, hence the 5 * count -
        // 2 over 3 above. For a side of 16 the area is 14 wide, a bar about 1.27 and a step about
        // 2.12, so the seventh bar ends exactly at the right edge.
        const qreal step = bar * 5.0 / 3.0;
        // The painter belongs to the caller, so its pen, brush and render hints are put back at
        // the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        for (int i = 0; i < count; ++i) {
            // A bar is at least as tall as it is wide, so its two round ends never overlap. At 14
            // high, the factor 0.50 gives a bar of 7, half above and half below the centre line.
            const qreal height = qMax(bar, area.height() * heights[size_t(i)]);
            const QRectF shape(area.left() + i * step, area.center().y() - height / 2.0, bar, height);
            painter->drawRoundedRect(shape, bar / 2.0, bar / 2.0);
        }
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The pixmap is allocated in device pixels: 16 × 16 at scale 2 becomes 32 × 32. The ratio
        // is set after painting, so that paint() can fill the full pixel rectangle without a
        // second scaling.
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, pixmap.rect(), mode, state);
        painter.end();
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    // The engine holds no state, so a fresh one is a complete copy.
    QIconEngine* clone() const override { return new WaveformIconEngine; }
    QString key() const override { return QStringLiteral("lunavek.waveform"); }
};

// Symbols the app draws itself, for want of one in the icon theme.
QIcon drawnSymbol(const QString& symbol)
{
    // QIcon takes ownership of the engine. Other symbols get a null icon, which sends symbolIcon()
    // on to the theme.
    if (symbol == QLatin1String("waveform"))
        return QIcon(new WaveformIconEngine);
    return {};
}

} // namespace

QString freedesktopIconName(const QString& symbol)
{
    // A symbol that is not in the table yields an empty string, which symbolIcon() tests for.
    return symbolTable().value(symbol);
}

void installIconThemeFallback()
{
    // Platforms without a desktop theme (offscreen, minimal) search no
    // system folder; add the freedesktop ones.
    QStringList paths = QIcon::themeSearchPaths();
    // The platform's own paths keep their place at the front, and these are appended behind them.
    // A path already listed is skipped, so a second call does not make the list grow.
    QStringList wanted { QDir::homePath() + QStringLiteral("/.icons") };
    wanted += QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    for (const QString& path : wanted) {
        if (!paths.contains(path))
            paths.append(path);
    }
    QIcon::setThemeSearchPaths(paths);
    const QString theme = QIcon::themeName();
    // "hicolor" is the bare base theme that icon lookup falls back to, so it is treated like no
    // theme at all. A real desktop theme keeps its name here and gets Adwaita just as its fallback
    // below.
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setThemeName(kFallbackTheme);
    QIcon::setFallbackThemeName(kFallbackTheme);
}

QIcon symbolIcon(const QString& symbol)
{
    // Drawn symbols go first because they have no entry in the table and would otherwise end as a
    // null icon.
    if (QIcon drawn = drawnSymbol(symbol); !drawn.isNull())
        return drawn;
    const QString name = freedesktopIconName(symbol);
    if (name.isEmpty())
        return {};
    // A name missing from the theme gives a plain null icon, so callers can test isNull() instead
    // of drawing a blank.
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return {};
}

QPixmap symbolPixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio)
{
    const QIcon icon = symbolIcon(symbol);
    if (icon.isNull() || size <= 0)
        return {};
    // The size in real pixels: 16 at a ratio of 1.25 gives 20.
    const int device = qRound(size * devicePixelRatio);
    QPixmap source = icon.pixmap(QSize(size, size), devicePixelRatio);
    if (source.isNull())
        return {};
    // A theme may return a pixmap smaller than requested, so it is scaled to fit here. The aspect
    // ratio is kept, so an icon that is not square may stay short on one side; the tinted pixmap
    // therefore takes its size from the source.
    if (source.size() != QSize(device, device)) {
        source = source.scaled(device, device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // With a ratio of 2 left on it, a 32-pixel source would be drawn over just 16 pixels of the
    // tinted pixmap. At 1.0 the copy is pixel for pixel.
    source.setDevicePixelRatio(1.0);
    QPixmap tinted(source.size());
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.drawPixmap(0, 0, source);
    // SourceIn paints the colour multiplied by the alpha already there, so the icon has to be
    // drawn first. A half-covered edge pixel receives the colour at half strength, and the icon's
    // own colour disappears.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), color);
    painter.end();
    // Restores the logical size: 32 pixels at a ratio of 2 again count as 16.
    tinted.setDevicePixelRatio(devicePixelRatio);
    return tinted;
}

} // namespace lunavek
