#include "ui/LevelBar.h"
#include "ui/VelmoraAlert.h"
#include "ui/VelmoraBadge.h"
#include "ui/VelmoraCardModifier.h"
#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraPrimaryButtonStyle.h"

#include <QApplication>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace lunavek;

TEST(ForcedDarkAppearance, AScreenAndTheDialogsOverItAreDarkOnALightDesktop)
{
    if (currentAppearance() != VelmoraAppearance::light)
        GTEST_SKIP() << "shows something only on a light desktop";
    const QPalette dark = velmoraDarkPalette();
    EXPECT_EQ(appearanceOf(dark), VelmoraAppearance::dark);
    EXPECT_EQ(dark.color(QPalette::Window), VelmoraPalette::background().resolve(VelmoraAppearance::dark));
    EXPECT_EQ(dark.color(QPalette::Highlight), VelmoraPalette::accent().resolve(VelmoraAppearance::dark));

    QWidget session;
    auto* label = new QLabel(QStringLiteral("x"), &session);
    QWidget elsewhere;
    forceDarkAppearance(&session);
    EXPECT_EQ(appearanceFor(&session), VelmoraAppearance::dark);
    EXPECT_EQ(appearanceFor(label), VelmoraAppearance::dark);
    EXPECT_EQ(appearanceOf(label->palette()), VelmoraAppearance::dark) << "children inherit the palette";
    EXPECT_EQ(appearanceFor(&elsewhere), VelmoraAppearance::light);

    // Dialogs are windows of their own: they are made dark as they appear.
    auto* box
        = new QMessageBox(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("m"), QMessageBox::Ok, &session);
    box->show();
    QApplication::processEvents();
    EXPECT_EQ(appearanceOf(box->palette()), VelmoraAppearance::dark);
    EXPECT_EQ(appearanceFor(box), VelmoraAppearance::dark);
    box->close();

    auto* alert = new VelmoraAlert(QStringLiteral("好"), {}, &session);
    alert->addButton(QStringLiteral("好"), VelmoraAlert::Role::normal);
    alert->open();
    QApplication::processEvents();
    EXPECT_EQ(appearanceOf(alert->palette()), VelmoraAppearance::dark);
    EXPECT_TRUE(alert->styleSheet().contains(VelmoraPalette::surface().resolve(VelmoraAppearance::dark).name()))
        << alert->styleSheet().toStdString();
    // Its texts take the dark palette too, although its style sheet stops
    // Qt from handing the palette on.
    for (const QLabel* text : alert->findChildren<QLabel*>())
        EXPECT_EQ(text->palette().color(QPalette::WindowText), dark.color(QPalette::WindowText));
    for (const QPushButton* button : alert->buttons())
        EXPECT_EQ(button->palette().color(QPalette::ButtonText), dark.color(QPalette::ButtonText));
    alert->close();
}

namespace {

double luminance(QColor c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast against `ground` of any pixel in `area`.
double strongestContrast(const QImage& image, const QRect& area, QColor ground)
{
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), ground));
    return best;
}

// Makes the application palette light while it lives.
struct LightDesktop {
    LightDesktop() : saved(QApplication::palette())
    {
        QApplication::setPalette(QApplication::style()->standardPalette());
        QPalette light = QApplication::palette();
        light.setColor(QPalette::Window, QColor(246, 245, 244));
        light.setColor(QPalette::WindowText, QColor(20, 20, 20));
        QApplication::setPalette(light);
    }
    ~LightDesktop() { QApplication::setPalette(saved); }
    QPalette saved;
};

} // namespace

// The kit's widgets used on the dark stage and its dialogs draw from their
// own palette: on a light desktop, inside a forced-dark screen, each stands
// out of the screen (and its text out of it) as it does on a dark desktop.
TEST(ForcedDarkAppearance, KitWidgetsOnADarkScreenDrawInItsColoursOnALightDesktop)
{
    LightDesktop desktop;
    ASSERT_EQ(currentAppearance(), VelmoraAppearance::light);
    QWidget screen;
    forceDarkAppearance(&screen);
    screen.setAutoFillBackground(true);
    screen.resize(420, 220);
    const QColor ground = screen.palette().color(QPalette::Window);

    auto* meter = new LevelBar(&screen);
    meter->setGeometry(20, 20, 64, 6);
    auto* text = new QLabel(QStringLiteral("Card text"));
    auto* card = new VelmoraCardModifier(text, 14, &screen);
    card->setGeometry(20, 40, 200, 60);
    auto* badge = new VelmoraBadge(QStringLiteral("Badge"), std::nullopt, VelmoraPalette::accent(), &screen);
    badge->setGeometry(QRect(QPoint(20, 110), badge->sizeHint()));
    auto* button = new VelmoraPrimaryButton(QStringLiteral("Disabled"), {}, &screen);
    button->setEnabled(false);
    button->setGeometry(QRect(QPoint(20, 150), button->sizeHint()));
    screen.show();
    QApplication::processEvents();
    const QImage image = screen.grab().toImage();

    // The empty meter's track shows on the screen.
    const QColor track = image.pixelColor(meter->geometry().center());
    EXPECT_GE(contrast(track, ground), 1.3) << track.name().toStdString();
    // The card is a dark surface with the screen's light text on it.
    const QColor cardFill = image.pixelColor(card->geometry().topLeft() + QPoint(6, 6));
    EXPECT_EQ(cardFill.rgb(), VelmoraPalette::surface().resolve(VelmoraAppearance::dark).rgb());
    EXPECT_GE(strongestContrast(image, text->geometry().translated(card->pos()), cardFill), 7);
    // The badge's title reads on the screen.
    EXPECT_GE(strongestContrast(image, badge->geometry(), ground), 4.5);
    // The disabled button is a dark body with a dimmed light title.
    const QColor body = image.pixelColor(button->geometry().topLeft() + QPoint(4, button->height() / 2));
    EXPECT_EQ(body.rgb(), VelmoraPalette::raisedSurface().resolve(VelmoraAppearance::dark).rgb());
    EXPECT_GE(strongestContrast(image, button->geometry().adjusted(6, 4, -6, -4), body), 4.5);
}
