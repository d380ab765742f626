/*
 * Checks the shared look of the app: palette, icons, badges, buttons, banners, alerts and shadows.
 * Most drawing tests render a widget over a known colour and measure pixels with the helpers
 * below, with tolerances that leave room for smoothed edges. Light and dark are switched through
 * the application palette, which is global, so every test that changes it puts it back. Animations
 * are moved to their end by setting their time, so no test waits for them.
 */
#include "ui/VelmoraAppearanceWatcher.h"
#include "ui/VelmoraBadge.h"
#include "ui/VelmoraCardModifier.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraMetric.h"
#include "ui/VelmoraOperationError.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "ui/VelmoraSectionHeader.h"
#include "ui/VelmoraShadow.h"
#include "ui/VelmoraSymbols.h"
#include "ui/VelmoraUndoBanner.h"

#include "platform/settings/Preferences.h"
#include "support/DesktopPalettes.h"
#include "support/QtPrinters.h"
#include "support/ScopedPreferences.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace lunavek;

namespace {

// Only the window and its text colour differ from the default palette, which is enough for the
// appearance to read as dark.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(36, 36, 36));
    p.setColor(QPalette::WindowText, Qt::white);
    return p;
}

std::string rgba(const QColor& c)
{
    // The alpha comes first, as in "#ff155f56", so a wrong opacity fails the comparison as clearly
    // as a wrong hue.
    return c.name(QColor::HexArgb).toStdString();
}

// The application palette of a light or a dark desktop for one scope.
class DesktopAppearance {
public:
    // The palette is saved even for the light case, so the destructor can restore it without
    // knowing which case ran.
    explicit DesktopAppearance(bool dark) : m_saved(QApplication::palette())
    {
        if (dark)
            QApplication::setPalette(test::darkDesktopPalette());
    }
    ~DesktopAppearance() { QApplication::setPalette(m_saved); }
    DesktopAppearance(const DesktopAppearance&) = delete;
    DesktopAppearance& operator=(const DesktopAppearance&) = delete;

private:
    QPalette m_saved;
};

// A widget drawn over a ground of one colour, without its own background.
QImage renderOver(QWidget& widget, const QColor& ground)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    // The window background is left out by the flags, so the ground stays visible wherever the
    // widget paints nothing.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// How far along the line from `from` to `to` a colour lies (0 at from, 1 at
// to), and how far off that line it is, in 8-bit steps.
struct Blend {
    // Not clamped: a colour beyond either end gives a value below 0 or above 1.
    double along = 0;
    double off = 0;
};

// Projects the colour onto the line between the two ends. From (0,0,0) to (100,0,0), the colour
// (50,10,0) gives along = 5000 / 10000 = 0.5 and off = 10, the largest distance left in one
// channel.
Blend blendOf(const QColor& c, const QColor& from, const QColor& to)
{
    const double d[3]
        = { double(to.red() - from.red()), double(to.green() - from.green()), double(to.blue() - from.blue()) };
    const double v[3]
        = { double(c.red() - from.red()), double(c.green() - from.green()), double(c.blue() - from.blue()) };
    const double length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // When both ends are the same colour there is no line to divide by. The position is then 0,
    // and off becomes the plain distance from that colour.
    const double t = length > 0 ? (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / length : 0;
    double off = 0;
    for (int i = 0; i < 3; ++i)
        off = std::max(off, std::abs(v[i] - t * d[i]));
    return { t, off };
}

// The largest difference in one channel, with alpha ignored: (10,20,30) against (12,15,30) gives
// 5.
int channelDistance(const QColor& a, const QColor& b)
{
    return std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()) });
}

} // namespace

TEST(VelmoraPalette, LightAndDarkValues)
{
    using A = VelmoraAppearance;
    // The expected values are written as alpha, red, green and blue. Colours meant to be the same
    // in both appearances repeat their value, so a change to one side only is noticed.
    struct Case {
        const VelmoraColor* color;
        const char* light;
        const char* dark;
    };
    const Case cases[] = {
        { &VelmoraPalette::accentSolid(), "#ff155f56", "#ff155f56" },
        { &VelmoraPalette::accent(), "#ff155f56", "#ff57c1a9" },
        { &VelmoraPalette::accentBright(), "#ff39b59e", "#ff39b59e" },
        { &VelmoraPalette::background(), "#fff7f8f6", "#ff0c1311" },
        { &VelmoraPalette::surface(), "#ffffffff", "#ff18221f" },
        { &VelmoraPalette::raisedSurface(), "#fffcfdfb", "#ff1f2c28" },
        { &VelmoraPalette::hairline(), "#12000000", "#1affffff" },
        { &VelmoraPalette::ink(), "#ff0f1916", "#ff0f1916" },
        { &VelmoraPalette::coral(), "#ffe66a69", "#ffe66a69" },
        { &VelmoraPalette::mint(), "#fff5fff8", "#fff5fff8" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rgba(c.color->resolve(A::light)), c.light);
        EXPECT_EQ(rgba(c.color->resolve(A::dark)), c.dark);
    }
    EXPECT_EQ(&VelmoraPalette::accent(), &VelmoraPalette::accent()) << "built once";
    // The adaptive accent in light and the fixed accent in dark are one colour, #ff155f56.
    EXPECT_EQ(VelmoraPalette::accent().resolve(A::light), VelmoraPalette::accentSolid().resolve(A::dark));
    // The name in the table rounds alpha to 0x12, which is 18 / 255 = 0.0706. The real value has
    // to be 0.07 within a much finer tolerance.
    EXPECT_NEAR(VelmoraPalette::hairline().resolve(A::light).alphaF(), 0.07, 1e-4);
}

TEST(VelmoraPalette, TheAppearanceFollowsTheApplicationPalette)
{
    EXPECT_EQ(appearanceOf(QPalette(Qt::white)), VelmoraAppearance::light);
    QPalette unknown;
    // An invalid colour stands for a desktop that says nothing about its window colour.
    unknown.setColor(QPalette::Window, QColor());
    EXPECT_EQ(appearanceOf(unknown), VelmoraAppearance::light) << "no answer reads as light";

    // Kept so that the palette can be restored at the end; later tests in the same process would
    // otherwise start dark.
    const QPalette light = QApplication::palette();
    VelmoraAppearanceWatcher& watcher = VelmoraAppearanceWatcher::instance();
    QSignalSpy changes(&watcher, &VelmoraAppearanceWatcher::appearanceChanged);
    VelmoraCardModifier card(new QLabel(QStringLiteral("x")), 16);
    card.resize(200, 80);
    // Grabs the card anew on each call, so the same lambda shows whether the card repaints in the
    // new colours after a palette change.
    auto centre = [&] { return card.grab().toImage().pixelColor(100, 4); };
    EXPECT_EQ(centre(), QColor(Qt::white));

    QApplication::setPalette(darkPalette());
    EXPECT_TRUE(watcher.isDark());
    // One palette switch gives exactly one signal, already counted when setPalette returns.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(centre(), VelmoraPalette::surface().resolve(VelmoraAppearance::dark));
    QApplication::setPalette(light);
    EXPECT_FALSE(watcher.isDark());
    EXPECT_EQ(changes.count(), 2);
}

TEST(VelmoraSymbols, EverySymbolDrawsFromTheIconTheme)
{
    // The fallback is installed before any symbol is asked for, so the test does not rely on the
    // desktop having a complete icon theme.
    installIconThemeFallback();
    for (const char* symbol : { "house", "doc.text", "video", "gearshape", "gear", "internaldrive", "square.and.pencil",
             "trash", "lock.trianglebadge.exclamationmark", "chevron.left" }) {
        ASSERT_FALSE(freedesktopIconName(symbol).isEmpty()) << symbol;
        const QImage image = symbolPixmap(symbol, 16, QColor(255, 0, 0)).toImage();
        ASSERT_EQ(image.size(), QSize(16, 16)) << symbol;
        // One pixel with full red and no green proves that the icon was drawn and took the tint;
        // the loops stop at the first one found.
        bool tinted = false;
        for (int y = 0; y < 16 && !tinted; ++y)
            for (int x = 0; x < 16 && !tinted; ++x)
                tinted = image.pixelColor(x, y).alpha() > 0 && image.pixelColor(x, y).red() == 255
                    && image.pixelColor(x, y).green() == 0;
        EXPECT_TRUE(tinted) << symbol;
    }
    // An unknown name gives a null pixmap, which a caller can test for, and not a placeholder
    // picture.
    EXPECT_TRUE(symbolPixmap("no.such.symbol", 16, Qt::red).isNull());
}

TEST(VelmoraSymbols, TheWaveformIsARowOfBarsOfUnevenHeight)
{
    installIconThemeFallback();
    // 32 is the size in logical pixels; the ratio of 2.0 doubles it to 64 by 64 device pixels.
    const QImage image = symbolPixmap("waveform", 32, QColor(255, 0, 0), 2.0).toImage();
    ASSERT_EQ(image.size(), QSize(64, 64));
    // Across the middle: separate bars, each drawn in the tint.
    int bars = 0;
    // A bar is counted where the row goes from empty to inked, so a bar several pixels wide counts
    // once: off, on, on, off, on makes 2.
    bool inside = false;
    for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, image.height() / 2);
        const bool inked = pixel.alpha() > 128;
        if (inked && !inside) {
            ++bars;
            EXPECT_EQ(pixel.red(), 255);
            EXPECT_EQ(pixel.green(), 0);
        }
        inside = inked;
    }
    EXPECT_GE(bars, 5);
    // The bars differ in height, and nothing but them is drawn.
    QSet<int> heights;
    for (int x = 0; x < image.width(); ++x) {
        int height = 0;
        for (int y = 0; y < image.height(); ++y)
            height += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
        // Dividing by 4 puts heights that differ slightly through smoothed edges into one group:
        // columns of 40 and 43 inked pixels both give 10, one of 44 gives 11. Four groups
        // therefore mean clearly different bars.
        if (height > 0)
            heights.insert(height / 4);
    }
    EXPECT_GE(heights.size(), 4);
    // Opposite corners have to stay clear, which rules out a filled background behind the bars.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(63, 63).alpha(), 0);
}

TEST(VelmoraSectionHeader, TheButtonNeedsBothATitleAndAnAction)
{
    int calls = 0;
    auto action = [&] { ++calls; };
    VelmoraSectionHeader both("最近", QString("全部"), action);
    VelmoraSectionHeader titleOnly("最近", QString("全部"));
    // The action is given but the title is missing, so there would be nothing to show on a button
    // and none is made.
    VelmoraSectionHeader actionOnly("最近", std::nullopt, action);
    EXPECT_TRUE(both.actionButton());
    EXPECT_FALSE(titleOnly.actionButton());
    EXPECT_FALSE(actionOnly.actionButton());
    both.actionButton()->click();
    EXPECT_EQ(calls, 1);
}

TEST(VelmoraSectionHeader, TheActionIsAccentTextWithoutAPushButtonFrameInLightAndDark)
{
    for (const bool dark : { false, true }) {
        // Declared before the header, so the header is both built and destroyed while this palette
        // is in force.
        DesktopAppearance appearance(dark);
        const VelmoraAppearance shown = dark ? VelmoraAppearance::dark : VelmoraAppearance::light;
        const QColor ground = VelmoraPalette::background().resolve(shown);
        const QColor accent = VelmoraPalette::accent().resolve(shown);
        VelmoraSectionHeader header("最近", QString("查看全部"), [] {});
        header.resize(420, header.sizeHint().height());
        QPushButton* button = header.actionButton();
        ASSERT_TRUE(button);
        // At rest: nothing but the title, in the accent colour.
        const QImage rest = renderOver(*button, ground);
        int titlePixels = 0;
        for (int y = 0; y < rest.height(); ++y) {
            for (int x = 0; x < rest.width(); ++x) {
                const QColor pixel = rest.pixelColor(x, y);
                // Pixels this close to the ground count as empty and are left out of the colour
                // check.
                if (channelDistance(pixel, ground) < 6)
                    continue;
                // Smoothed text mixes ground and accent, so its pixels lie near the line between
                // the two. A grey frame or a bevel would lie well off it.
                const Blend blend = blendOf(pixel, ground, accent);
                ASSERT_LT(blend.off, 24) << (dark ? "dark " : "light ") << x << "," << y << " " << rgba(pixel)
                                         << ": only the accent title is drawn";
                // Only pixels that are mostly accent count as title, so a faint veil over the
                // whole button could not pass for text.
                if (blend.along > 0.6)
                    ++titlePixels;
            }
        }
        EXPECT_GT(titlePixels, 20) << (dark ? "dark" : "light");
        // The pointer over it lays a faint accent ground behind the title.
        button->setAttribute(Qt::WA_UnderMouse, true);
        // The hover state is set through the attribute, so no real pointer is needed. The sample
        // lies 3 pixels from the left edge, where the hover ground shows and the title is not
        // expected.
        const QColor hovered = renderOver(*button, ground).pixelColor(3, button->height() / 2);
        const Blend veil = blendOf(hovered, ground, accent);
        EXPECT_GT(veil.along, 0.04) << rgba(hovered);
        // The veil must be visible yet stay faint: more than 4 and less than 30 percent of the way
        // to the accent.
        EXPECT_LT(veil.along, 0.3) << rgba(hovered);
        EXPECT_LT(veil.off, 8) << rgba(hovered);
    }
}

TEST(VelmoraBadge, WithoutASymbolTheTitleKeepsTheSamePadding)
{
    VelmoraBadge plain("已保存");
    VelmoraBadge withSymbol("已保存", QString("trash"));
    const QFontMetrics fm(plain.font());
    // The size is the text alone plus 18 across and 12 down. A missing symbol must not leave an
    // empty slot, which would make the badge wider than this.
    EXPECT_EQ(plain.sizeHint(), QSize(fm.horizontalAdvance(plain.text()) + 18, fm.height() + 12));
    EXPECT_GT(withSymbol.sizeHint().width(), plain.sizeHint().width());
    EXPECT_EQ(withSymbol.sizeHint().height(), plain.sizeHint().height());
}

TEST(VelmoraMetric, ThousandsAreGrouped)
{
    VelmoraMetric metric("文稿", 1234, "doc.text");
    // The locale is fixed, because the grouping sign depends on it and the machine running the
    // test may use another.
    metric.setNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(metric.valueText(), "1,234");
    metric.setValue(1234567);
    EXPECT_EQ(metric.valueText(), "1,234,567");
    // The digits have one width, so a changing value does not jitter.
    const QFontMetrics fm(velmoraFont(VelmoraTextStyle::title2, QFont::DemiBold));
    // Each digit is measured against 1, which is why 1 itself is missing from the string.
    for (QChar digit : QStringLiteral("023456789"))
        EXPECT_EQ(fm.horizontalAdvance(digit), fm.horizontalAdvance(QLatin1Char('1'))) << digit.toLatin1();
}

TEST(VelmoraPrimaryButton, DisabledLookAndPressAnimation)
{
    VelmoraPrimaryButton button("开始");
    const VelmoraPrimaryButtonStyle& style = button.buttonStyle();
    // The argument tells whether the button is enabled. The enabled fill is the fixed accent, with
    // white text on it in either appearance.
    EXPECT_EQ(style.fill(true), VelmoraPalette::accentSolid().resolved());
    EXPECT_EQ(style.fill(false), VelmoraPalette::raisedSurface().resolved());
    // An outline of zero alpha means none is seen while enabled; only the disabled button draws
    // the hairline.
    EXPECT_EQ(style.stroke(true).alpha(), 0);
    EXPECT_EQ(style.stroke(false), VelmoraPalette::hairline().resolved());
    EXPECT_EQ(style.foreground(true), QColor(Qt::white));
    EXPECT_EQ(style.shadowOpacity(false), 0.0);
    EXPECT_GE(button.sizeHint().height(), 34);

    // The button is not in a layout, so it gets its size by hand before the press is aimed at its
    // centre.
    button.resize(button.sizeHint());
    QTest::mousePress(&button, Qt::LeftButton);
    QVariantAnimation* animation = button.pressAnimation();
    EXPECT_EQ(animation->endValue().toReal(), 0.985);
    EXPECT_EQ(animation->duration(), 140);
    // At half the time an ease-out curve is already past the middle, at about 0.69 of the way; a
    // linear one would give 0.5.
    EXPECT_NEAR(animation->easingCurve().valueForProgress(0.5), 0.69, 0.03) << "ease-out";
    animation->setCurrentTime(140);
    EXPECT_DOUBLE_EQ(button.scale(), 0.985);
    QTest::mouseRelease(&button, Qt::LeftButton);
    // The release turns the same animation towards 1.0, so the pointer taken during the press
    // stays in use.
    EXPECT_EQ(animation->endValue().toReal(), 1.0);
    animation->setCurrentTime(140);
    EXPECT_DOUBLE_EQ(button.scale(), 1.0);
}

TEST(VelmoraUndoBanner, NeverWiderThan640)
{
    VelmoraUndoBanner banner("已移到最近删除", [] {});
    banner.present();
    // Moves the entrance to its end, so the widths below are not measured halfway through it.
    banner.transition()->setCurrentTime(banner.transition()->duration());
    struct Case {
        int width;
        int capsule;
    };
    // The capsule keeps 20 pixels free on either side and stops growing at 600: 400 - 40 = 360 and
    // 640 - 40 = 600, while 1400 still gives 600. With its margins the banner content thus takes
    // 640 at most.
    for (const Case c : { Case { 1400, 600 }, Case { 640, 600 }, Case { 400, 360 } }) {
        banner.resize(c.width, banner.sizeHint().height());
        EXPECT_EQ(banner.capsule()->width(), c.capsule) << c.width;
        EXPECT_EQ(banner.capsule()->geometry().center().x(), banner.rect().center().x()) << c.width;
        EXPECT_GE(banner.capsule()->height(), 50);
    }
    int undone = 0;
    // Only the click is of interest here, so this banner is never presented; its button works all
    // the same.
    VelmoraUndoBanner other("已删除", [&] { ++undone; });
    other.undoButton()->click();
    EXPECT_EQ(undone, 1);
}

TEST(VelmoraUndoBanner, TheInkCapsuleStandsOutOfALightAndADarkScreen)
{
    for (const bool dark : { false, true }) {
        DesktopAppearance appearance(dark);
        const VelmoraAppearance shown = dark ? VelmoraAppearance::dark : VelmoraAppearance::light;
        const QColor ground = VelmoraPalette::background().resolve(shown);
        const QColor card = VelmoraPalette::surface().resolve(shown);
        VelmoraUndoBanner banner("已移到最近删除", [] {});
        banner.resize(600, banner.sizeHint().height());
        banner.present();
        banner.transition()->setCurrentTime(banner.transition()->duration());
        QWidget* capsule = banner.capsule();
        // The banner can lie over the bare window or over a card, so the outline has to stand out
        // from both colours.
        for (const QColor& under : { ground, card }) {
            const QImage image = renderOver(*capsule, under);
            const int middle = image.height() / 2;
            // Taken at mid width, 3 pixels below the top edge, which is inside the outline.
            EXPECT_EQ(image.pixelColor(image.width() / 2, 3), VelmoraPalette::ink().resolved())
                << "the capsule is ink inside";
            // Its outline, where the capsule meets what lies under it.
            int outline = 0;
            // The outline may fall on any of the first three columns at mid height, so the
            // strongest difference counts. At least one channel must differ by 30 steps; in the
            // dark case the ink is close to the ground, and the fill alone would hardly show.
            for (int x = 0; x < 3; ++x)
                outline = std::max(outline, channelDistance(image.pixelColor(x, middle), under));
            EXPECT_GE(outline, 30) << (dark ? "dark" : "light") << " over " << rgba(under);
        }
    }
}

TEST(VelmoraOperationError, TheAlertShowsTheMessageVerbatimAndClearsIt)
{
    test::ScopedAppLanguage languageGuard("zh-Hans");
    QWidget screen;
    VelmoraOperationError error(&screen);
    // The second message holds tags, which must reach the user as typed. Running both on one
    // object also shows that it can raise an alert again after the first was closed.
    for (const QString& message : { QString(), QStringLiteral("<b>磁盘已满</b>") }) {
        error.setMessage(message);
        QMessageBox* alert = error.alert();
        ASSERT_TRUE(alert) << "an empty text still raises the alert";
        EXPECT_EQ(alert->text(), "操作失败");
        EXPECT_EQ(alert->informativeText(), message);
        if (!message.isEmpty()) {
            // This is the name Qt gives its own label for the informative text. It is looked up
            // only for a message that is not empty, since Qt makes no such label otherwise.
            auto* body = alert->findChild<QLabel*>("qt_msgbox_informativelabel");
            ASSERT_TRUE(body);
            EXPECT_EQ(body->textFormat(), Qt::PlainText);
        }
        ASSERT_EQ(alert->buttons().size(), 1);
        EXPECT_EQ(alert->buttons().first()->text(), "好");
        alert->buttons().first()->click();
        // Closing the alert has to remove the message altogether. An empty message is still a
        // message and would count as one to show.
        EXPECT_FALSE(error.message());
        EXPECT_FALSE(error.isShown());
    }
    error.setMessage(QStringLiteral("x"));
    EXPECT_TRUE(error.isShown());
    // Dismissing from code must clear the message just as the button does.
    error.dismiss();
    EXPECT_FALSE(error.message());
}

// A card hidden before its screen first shows sends neither Show nor Hide;
// its shadow must stay away, and come with the card under it when it shows.
TEST(VelmoraShadow, FollowsACardHiddenBeforeTheScreenFirstShows)
{
    // The second round is the ordinary case, which shows that the shadow is not simply kept
    // hidden.
    for (const bool hiddenFirst : { true, false }) {
        SCOPED_TRACE(hiddenFirst ? "hidden before the first show" : "shown with the screen");
        QWidget screen;
        screen.resize(400, 300);
        auto* column = new QVBoxLayout(&screen);
        // The margins leave room around the card, so the shadow can reach past it and still lie
        // within the screen.
        column->setContentsMargins(40, 40, 40, 40);
        auto* card = new QWidget(&screen);
        card->setMinimumSize(220, 90);
        column->addWidget(card);
        // The shadow is attached while the card is not yet hidden, so it must take note of the
        // later hide() without an event to tell it.
        VelmoraShadow* shadow = VelmoraShadow::attach(card, { 0.2, 8, 0, 2, 12 });
        ASSERT_TRUE(shadow);
        if (hiddenFirst)
            card->hide();
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        if (hiddenFirst) {
            EXPECT_FALSE(shadow->isVisible()) << "a shadow without its card at " << shadow->x() << "," << shadow->y();
            card->show();
            // Showing the card changes the layout, and pending events have to run before the two
            // geometries are compared.
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(shadow->isVisible());
        // Both geometries are relative to the parent, so the shadow has to be placed in the same
        // coordinates as the card.
        EXPECT_TRUE(shadow->geometry().contains(card->geometry()))
            << "shadow at " << shadow->x() << "," << shadow->y() << ", card at " << card->x() << "," << card->y();
        // The shadow surrounds the card closely, with less than 40 pixels of extra width; one
        // stretched over the whole screen would fail.
        EXPECT_LT(shadow->geometry().width(), card->width() + 40);
        // The card has been visible by now, so hiding it takes the shadow away at once, with no
        // events to process first.
        card->hide();
        EXPECT_FALSE(shadow->isVisible());
    }
}
