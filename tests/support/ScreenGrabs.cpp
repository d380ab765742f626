/*
 * Saves pictures of widgets as PNG files, checks that label texts fit, and sets the application's
 * font and palette for as long as a GrabAppearance lives.
 */
#include "support/ScreenGrabs.h"

#include "support/DesktopPalettes.h"
#include "ui/VelmoraSymbols.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace lunavek::test {

void saveScreenGrab(QWidget& widget, const QString& folder, const QString& name)
{
    const QString dir = QStringLiteral(LUNAVEK_BINARY_DIR "/grabs/") + folder;
    QDir().mkpath(dir);
    // Handling one event can post others, such as a layout followed by a repaint, so a single pass
    // may not be enough.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    const QImage image = widget.grab().toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void expectNoClippedLabels(QWidget& screen, const QString& grab)
{
    for (const QLabel* label : screen.findChildren<QLabel*>()) {
        // isVisibleTo also works when screen itself was never shown. Wrapped labels are left out
        // because their text may take several lines.
        if (!label->isVisibleTo(&screen) || label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull())
            continue;
        const QMargins margins = label->contentsMargins();
        const int needed = label->fontMetrics().horizontalAdvance(label->text()) + margins.left() + margins.right();
        // One pixel of slack: in a label 100 wide, a need of 101 passes and 102 fails.
        EXPECT_LE(needed, label->width() + 1) << grab.toStdString() << ": " << label->text().toStdString();
    }
}

// The old palette and font are read here, before the body replaces them.
GrabAppearance::GrabAppearance(bool dark) : m_palette(QApplication::palette()), m_font(QApplication::font())
{
    installIconThemeFallback();
    QFont desktop = m_font;
    desktop.setPointSize(10);
    QApplication::setFont(desktop);
    if (dark)
        QApplication::setPalette(darkDesktopPalette());
}

GrabAppearance::~GrabAppearance()
{
    QApplication::setPalette(m_palette);
    QApplication::setFont(m_font);
}

} // namespace lunavek::test
