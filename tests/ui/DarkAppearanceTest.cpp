/*
 * Checks that forcing the dark appearance on one widget reaches its children and the dialogs
 * opened over it, while an unrelated window stays light. Appearance is read in two ways, from the
 * widget and from its palette, and both have to agree. The dialogs are children of the forced
 * widget, which links them to it although they are separate windows.
 */
#include "ui/VelmoraAlert.h"
#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraPalette.h"

#include <QApplication>

#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace lunavek;

TEST(ForcedDarkAppearance, AScreenAndTheDialogsOverItAreDarkOnALightDesktop)
{
    // On a dark desktop the unrelated window would be dark as well, and the contrast tested here
    // would be gone.
    if (currentAppearance() != VelmoraAppearance::light)
        GTEST_SKIP() << "shows something only on a light desktop";
    const QPalette dark = velmoraDarkPalette();
    EXPECT_EQ(appearanceOf(dark), VelmoraAppearance::dark);
    EXPECT_EQ(dark.color(QPalette::Window), VelmoraPalette::background().resolve(VelmoraAppearance::dark));
    EXPECT_EQ(dark.color(QPalette::Highlight), VelmoraPalette::accent().resolve(VelmoraAppearance::dark));

    // Lives on the stack and owns the label and both dialogs, which are deleted with it.
    QWidget session;
    auto* label = new QLabel(QStringLiteral("x"), &session);
    QWidget elsewhere;
    forceDarkAppearance(&session);
    EXPECT_EQ(appearanceFor(&session), VelmoraAppearance::dark);
    EXPECT_EQ(appearanceFor(label), VelmoraAppearance::dark);
    EXPECT_EQ(appearanceOf(label->palette()), VelmoraAppearance::dark) << "children inherit the palette";
    EXPECT_EQ(appearanceFor(&elsewhere), VelmoraAppearance::light);

    // Dialogs are windows of their own: they are made dark as they appear.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("m"), QMessageBox::Ok, &session);
    box->show();
    // Lets the events that follow showing the box be handled before its palette is read.
    QApplication::processEvents();
    EXPECT_EQ(appearanceOf(box->palette()), VelmoraAppearance::dark);
    EXPECT_EQ(appearanceFor(box), VelmoraAppearance::dark);
    box->close();

    auto* alert = new VelmoraAlert(QStringLiteral("好"), {}, &session);
    alert->addButton(QStringLiteral("好"), VelmoraAlert::Role::normal);
    // open() returns at once, whereas exec() would hold the test until the alert closed.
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
