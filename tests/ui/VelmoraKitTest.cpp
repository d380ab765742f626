#include "ui/VelmoraAppearanceWatcher.h"
#include "ui/VelmoraBadge.h"
#include "ui/VelmoraCardModifier.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraMetric.h"
#include "ui/VelmoraOperationError.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraPrimaryButtonStyle.h"
#include "ui/VelmoraSectionHeader.h"
#include "ui/VelmoraSymbols.h"
#include "ui/VelmoraUndoBanner.h"

#include "platform/settings/Preferences.h"
#include "support/QtPrinters.h"
#include "support/ScopedPreferences.h"

#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(36, 36, 36));
    p.setColor(QPalette::WindowText, Qt::white);
    return p;
}

std::string rgba(const QColor& c)
{
    return c.name(QColor::HexArgb).toStdString();
}

} // namespace

TEST(VelmoraPalette, LightAndDarkValues)
{
    using A = VelmoraAppearance;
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
    EXPECT_EQ(VelmoraPalette::accent().resolve(A::light), VelmoraPalette::accentSolid().resolve(A::dark));
    EXPECT_NEAR(VelmoraPalette::hairline().resolve(A::light).alphaF(), 0.07, 1e-4);
}

TEST(VelmoraPalette, TheAppearanceFollowsTheApplicationPalette)
{
    EXPECT_EQ(appearanceOf(QPalette(Qt::white)), VelmoraAppearance::light);
    QPalette unknown;
    unknown.setColor(QPalette::Window, QColor());
    EXPECT_EQ(appearanceOf(unknown), VelmoraAppearance::light) << "no answer reads as light";

    const QPalette light = QApplication::palette();
    VelmoraAppearanceWatcher& watcher = VelmoraAppearanceWatcher::instance();
    QSignalSpy changes(&watcher, &VelmoraAppearanceWatcher::appearanceChanged);
    VelmoraCardModifier card(new QLabel(QStringLiteral("x")), 16);
    card.resize(200, 80);
    auto centre = [&] { return card.grab().toImage().pixelColor(100, 4); };
    EXPECT_EQ(centre(), QColor(Qt::white));

    QApplication::setPalette(darkPalette());
    EXPECT_TRUE(watcher.isDark());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(centre(), VelmoraPalette::surface().resolve(VelmoraAppearance::dark));
    QApplication::setPalette(light);
    EXPECT_FALSE(watcher.isDark());
    EXPECT_EQ(changes.count(), 2);
}

TEST(VelmoraSymbols, EverySymbolDrawsFromTheIconTheme)
{
    installIconThemeFallback();
    for (const char* symbol : { "house", "doc.text", "video", "gearshape", "gear", "internaldrive", "square.and.pencil",
             "trash", "lock.trianglebadge.exclamationmark", "chevron.left" }) {
        ASSERT_FALSE(freedesktopIconName(symbol).isEmpty()) << symbol;
        const QImage image = symbolPixmap(symbol, 16, QColor(255, 0, 0)).toImage();
        ASSERT_EQ(image.size(), QSize(16, 16)) << symbol;
        bool tinted = false;
        for (int y = 0; y < 16 && !tinted; ++y)
            for (int x = 0; x < 16 && !tinted; ++x)
                tinted = image.pixelColor(x, y).alpha() > 0 && image.pixelColor(x, y).red() == 255
                    && image.pixelColor(x, y).green() == 0;
        EXPECT_TRUE(tinted) << symbol;
    }
    EXPECT_TRUE(symbolPixmap("no.such.symbol", 16, Qt::red).isNull());
}

TEST(VelmoraSectionHeader, TheButtonNeedsBothATitleAndAnAction)
{
    int calls = 0;
    auto action = [&] { ++calls; };
    VelmoraSectionHeader both("最近", QString("全部"), action);
    VelmoraSectionHeader titleOnly("最近", QString("全部"));
    VelmoraSectionHeader actionOnly("最近", std::nullopt, action);
    EXPECT_TRUE(both.actionButton());
    EXPECT_FALSE(titleOnly.actionButton());
    EXPECT_FALSE(actionOnly.actionButton());
    both.actionButton()->click();
    EXPECT_EQ(calls, 1);
}

TEST(VelmoraBadge, WithoutASymbolTheTitleKeepsTheSamePadding)
{
    VelmoraBadge plain("已保存");
    VelmoraBadge withSymbol("已保存", QString("trash"));
    const QFontMetrics fm(plain.font());
    EXPECT_EQ(plain.sizeHint(), QSize(fm.horizontalAdvance(plain.text()) + 18, fm.height() + 12));
    EXPECT_GT(withSymbol.sizeHint().width(), plain.sizeHint().width());
    EXPECT_EQ(withSymbol.sizeHint().height(), plain.sizeHint().height());
}

TEST(VelmoraMetric, ThousandsAreGrouped)
{
    VelmoraMetric metric("文稿", 1234, "doc.text");
    metric.setNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(metric.valueText(), "1,234");
    metric.setValue(1234567);
    EXPECT_EQ(metric.valueText(), "1,234,567");
    // The digits have one width, so a changing value does not jitter.
    const QFontMetrics fm(velmoraFont(VelmoraTextStyle::title2, QFont::DemiBold));
    for (QChar digit : QStringLiteral("023456789"))
        EXPECT_EQ(fm.horizontalAdvance(digit), fm.horizontalAdvance(QLatin1Char('1'))) << digit.toLatin1();
}

TEST(VelmoraPrimaryButton, DisabledLookAndPressAnimation)
{
    VelmoraPrimaryButton button("开始");
    const VelmoraPrimaryButtonStyle& style = button.buttonStyle();
    EXPECT_EQ(style.fill(true), VelmoraPalette::accentSolid().resolved());
    EXPECT_EQ(style.fill(false), VelmoraPalette::raisedSurface().resolved());
    EXPECT_EQ(style.stroke(true).alpha(), 0);
    EXPECT_EQ(style.stroke(false), VelmoraPalette::hairline().resolved());
    EXPECT_EQ(style.foreground(true), QColor(Qt::white));
    EXPECT_EQ(style.shadowOpacity(false), 0.0);
    EXPECT_GE(button.sizeHint().height(), 34);

    button.resize(button.sizeHint());
    QTest::mousePress(&button, Qt::LeftButton);
    QVariantAnimation* animation = button.pressAnimation();
    EXPECT_EQ(animation->endValue().toReal(), 0.985);
    EXPECT_EQ(animation->duration(), 140);
    EXPECT_NEAR(animation->easingCurve().valueForProgress(0.5), 0.69, 0.03) << "ease-out";
    animation->setCurrentTime(140);
    EXPECT_DOUBLE_EQ(button.scale(), 0.985);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(animation->endValue().toReal(), 1.0);
    animation->setCurrentTime(140);
    EXPECT_DOUBLE_EQ(button.scale(), 1.0);
}

TEST(VelmoraUndoBanner, NeverWiderThan640)
{
    VelmoraUndoBanner banner("已移到最近删除", [] {});
    banner.present();
    banner.transition()->setCurrentTime(banner.transition()->duration());
    struct Case {
        int width;
        int capsule;
    };
    for (const Case c : { Case { 1400, 600 }, Case { 640, 600 }, Case { 400, 360 } }) {
        banner.resize(c.width, banner.sizeHint().height());
        EXPECT_EQ(banner.capsule()->width(), c.capsule) << c.width;
        EXPECT_EQ(banner.capsule()->geometry().center().x(), banner.rect().center().x()) << c.width;
        EXPECT_GE(banner.capsule()->height(), 50);
    }
    int undone = 0;
    VelmoraUndoBanner other("已删除", [&] { ++undone; });
    other.undoButton()->click();
    EXPECT_EQ(undone, 1);
}

TEST(VelmoraOperationError, TheAlertShowsTheMessageVerbatimAndClearsIt)
{
    test::ScopedAppLanguage languageGuard("zh-Hans");
    QWidget screen;
    VelmoraOperationError error(&screen);
    for (const QString& message : { QString(), QStringLiteral("<b>磁盘已满</b>") }) {
        error.setMessage(message);
        QMessageBox* alert = error.alert();
        ASSERT_TRUE(alert) << "an empty text still raises the alert";
        EXPECT_EQ(alert->text(), "操作失败");
        EXPECT_EQ(alert->informativeText(), message);
        if (!message.isEmpty()) {
            auto* body = alert->findChild<QLabel*>("qt_msgbox_informativelabel");
            ASSERT_TRUE(body);
            EXPECT_EQ(body->textFormat(), Qt::PlainText);
        }
        ASSERT_EQ(alert->buttons().size(), 1);
        EXPECT_EQ(alert->buttons().first()->text(), "好");
        alert->buttons().first()->click();
        EXPECT_FALSE(error.message());
        EXPECT_FALSE(error.isShown());
    }
    error.setMessage(QStringLiteral("x"));
    EXPECT_TRUE(error.isShown());
    error.dismiss();
    EXPECT_FALSE(error.message());
}
