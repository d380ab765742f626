/*
 * Runs the xprop command line tool and turns its printed properties into Hints, and saves pictures
 * of the screen. Reading a window polls: each turn starts xprop afresh and parses its whole
 * output, until the window counts as managed or the wait ends. No state is kept between calls
 * except the compiled patterns.
 */
#include "windows/WindowManagerProbe.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <tuple>

namespace lunavek::test {

namespace {

QString xprop(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xprop"), arguments);
    // A tool that cannot start, overruns five seconds or exits with an error gives an empty
    // string, which matches no pattern in parse and so reads as an unmanaged window.
    if (!process.waitForFinished(5000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

WindowManagerProbe::Hints parse(const QString& text)
{
    WindowManagerProbe::Hints hints;
    hints.text = text;
    static const QRegularExpression transient(
        QStringLiteral("WM_TRANSIENT_FOR\\(WINDOW\\): window id # (0x[0-9a-f]+)"));
    if (const auto match = transient.match(text); match.hasMatch())
        hints.transientFor = WId(match.captured(1).toULongLong(nullptr, 16));
    static const QRegularExpression actions(QStringLiteral("_NET_WM_ALLOWED_ACTIONS\\(ATOM\\) = ([^\\n]*)"));
    if (const auto match = actions.match(text); match.hasMatch()) {
        for (const QString& action : match.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            hints.allowedActions << action.trimmed();
    }
    static const QRegularExpression types(QStringLiteral("_NET_WM_WINDOW_TYPE\\(ATOM\\) = ([^\\n]*)"));
    if (const auto match = types.match(text); match.hasMatch()) {
        for (const QString& type : match.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            hints.windowTypes << type.trimmed();
    }
    static const QRegularExpression extents(
        QStringLiteral("_NET_FRAME_EXTENTS\\(CARDINAL\\) = (\\d+), (\\d+), (\\d+), (\\d+)"));
    // The property lists left, right, top, bottom while QMargins takes left, top, right, bottom,
    // hence groups 1, 3, 2, 4: "1, 2, 24, 4" becomes QMargins(1, 24, 2, 4).
    if (const auto match = extents.match(text); match.hasMatch())
        hints.frameExtents = QMargins(
            match.captured(1).toInt(), match.captured(3).toInt(), match.captured(2).toInt(), match.captured(4).toInt());
    // Extents of 0, 0, 0, 0 still count, since the optional is set: a window without a frame can
    // be managed.
    hints.managed = !hints.allowedActions.isEmpty() && hints.frameExtents.has_value();
    return hints;
}

} // namespace

bool WindowManagerProbe::available()
{
    // The platform is checked first, so xprop is not started on any other platform.
    return QGuiApplication::platformName() == QStringLiteral("xcb")
        && xprop({ QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") })
               .contains(QStringLiteral("window id"));
}

WindowManagerProbe::Hints WindowManagerProbe::read(QWidget* window)
{
    // A child widget is resolved to its top level, whose id goes to xprop in hexadecimal.
    const QString id = QStringLiteral("0x") + QString::number(quint64(window->window()->winId()), 16);
    Hints hints;
    // A window still unmanaged after the wait reads as such in
    // hints.managed, which the callers check.
    std::ignore = QTest::qWaitFor(
        [&] {
            // Replaced whole on each poll, so after a timeout the last reading is what the caller
            // gets.
            hints = parse(xprop({ QStringLiteral("-id"), id, QStringLiteral("WM_TRANSIENT_FOR"),
                QStringLiteral("_NET_WM_ALLOWED_ACTIONS"), QStringLiteral("_NET_WM_WINDOW_TYPE"),
                QStringLiteral("_NET_FRAME_EXTENTS"), QStringLiteral("_MOTIF_WM_HINTS") }));
            return hints.managed;
        },
        5000);
    return hints;
}

QString WindowManagerProbe::grabScreen(const QString& folder, const QString& name)
{
    // Drawn and handed to the X server before the server's picture is taken.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QTest::qWait(0);
    const QString dir = QStringLiteral(LUNAVEK_BINARY_DIR "/grabs/windows/") + folder;
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    // Window 0 stands for the entire screen, so other windows and frames are in the picture too.
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    return path;
}

} // namespace lunavek::test
