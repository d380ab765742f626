// Grabs the shared widgets to PNG files in both interface languages, for a
// person to look at (build/grabs/ui/).
#include "ui/BusyIndicator.h"
#include "ui/LevelBar.h"
#include "ui/ParagraphView.h"
#include "ui/ReadableWidth.h"
#include "ui/SegmentedPicker.h"
#include "ui/SteppedSlider.h"
#include "ui/SwitchToggle.h"

#include "support/DesktopPalettes.h"
#include "support/ScreenGrabs.h"
#include "ui/UiFixture.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"

#include <QTest>

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace lunavek;

namespace {

void saveGrab(QWidget& widget, const QString& name)
{
    test::saveScreenGrab(widget, QStringLiteral("ui"), name);
}

// The label has no parent yet; adding it to a layout of the window hands it over.
QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(velmoraFont(VelmoraTextStyle::caption, QFont::DemiBold));
    return label;
}

// Runs the gallery once for each pair of language and appearance. The palette belongs to the whole
// application, so each run must put it back or the next one would start dark.
class UiGrabs : public ::testing::TestWithParam<std::tuple<const char*, bool>> {
protected:
    void SetUp() override
    {
        if (dark())
            QApplication::setPalette(test::darkDesktopPalette());
    }
    // Called even when an assertion ended the test early, so the palette is restored then too.
    void TearDown() override { QApplication::setPalette(m_palette); }

    QString language() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    bool dark() const { return std::get<1>(GetParam()); }
    bool chinese() const { return language() == QLatin1String("zh-Hans"); }
    // Gives each run its own file names, "en" and "en-dark" for example, so no run overwrites the
    // grabs of another.
    QString suffix() const { return language() + (dark() ? QStringLiteral("-dark") : QString()); }

private:
    // Initialised while the fixture is being built, which is before SetUp can replace the palette.
    QPalette m_palette = QApplication::palette();
};

} // namespace

TEST_P(UiGrabs, Gallery)
{
    // Comes before the widgets, so their keys are looked up in the right language from the start
    // and no change event is needed.
    test::InterfaceLanguageScope scope(language());
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette background = window.palette();
    // The colour is fixed at this point, after SetUp has chosen the palette; the window will not
    // follow a later change of appearance.
    background.setColor(QPalette::Window, VelmoraPalette::background().resolved());
    window.setPalette(background);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);

    column->addWidget(caption(QStringLiteral("SegmentedPicker")));
    // The values are numbers here, and setValue takes a value and not a position. In this picker
    // they happen to agree; in the disabled one below, the value 2 belongs to the second option,
    // at index 1.
    auto* picker = new SegmentedPicker(
        { { QStringLiteral("首页"), 0 }, { QStringLiteral("文稿"), 1 }, { QStringLiteral("视频"), 2 } });
    picker->setValue(1);
    // Never given a value, so the grab also shows a picker with no segment chosen.
    auto* unset = new SegmentedPicker({ { QStringLiteral("文稿"), 1 }, { QStringLiteral("视频"), 2 } });
    auto* disabled = new SegmentedPicker({ { QStringLiteral("文稿"), 1 }, { QStringLiteral("视频"), 2 } });
    disabled->setValue(2);
    disabled->setEnabled(false);
    auto* pickers = new QHBoxLayout;
    pickers->addWidget(picker);
    pickers->addWidget(unset);
    pickers->addWidget(disabled);
    // The stretch takes the spare width, so the pickers are not pulled apart to fill the row.
    pickers->addStretch();
    column->addLayout(pickers);

    column->addWidget(caption(QStringLiteral("SwitchToggle")));
    auto* on = new SwitchToggle(QStringLiteral("设置"));
    on->setChecked(true);
    column->addWidget(on);
    column->addWidget(new SwitchToggle(QStringLiteral("视频")));
    auto* switches = new QHBoxLayout;
    // Switches without a label, in the three states the labelled ones above leave out: plain on,
    // disabled off and disabled on.
    auto* bare = new SwitchToggle;
    bare->setChecked(true);
    auto* offDisabled = new SwitchToggle;
    offDisabled->setEnabled(false);
    auto* onDisabled = new SwitchToggle;
    onDisabled->setChecked(true);
    onDisabled->setEnabled(false);
    switches->addWidget(bare);
    switches->addWidget(offDisabled);
    switches->addWidget(onDisabled);
    switches->addStretch();
    column->addLayout(switches);

    column->addWidget(caption(QStringLiteral("SteppedSlider 15…120 / 5, stored 44")));
    auto* slider = new SteppedSlider(15, 120, 5);
    // Lies between steps, so the knob is drawn at 45, the nearest one, while the value stays 44.
    slider->setValue(44);
    column->addWidget(slider);

    column->addWidget(caption(QStringLiteral("ParagraphView, spacing 4, limit 2")));
    // Each text has to need more than two lines at 480 pixels, which is the window's 520 less two
    // margins of 20; a shorter one would show no ellipsis.
    auto* paragraph = new ParagraphView(chinese()
            ? QStringLiteral(
                "提词器会按照稳定的速度滚动文稿，也可以跟随你的声音前进。录制时会同时拍摄摄像头画面并录下麦克风的声音，"
                "完成后保存到本机的视频库里，随时可以回看、重命名或者移到最近删除。")
            : QStringLiteral("The prompter scrolls the script at a steady speed, or follows your voice as you read. "
                             "While recording it films the camera and records the microphone, then keeps the take "
                             "in the local library, where you can watch, rename or move it to Recently Deleted."));
    paragraph->setLineSpacing(4);
    paragraph->setLineLimit(2);
    column->addWidget(paragraph);

    column->addWidget(caption(QStringLiteral("BusyIndicator small / regular / large")));
    auto* spinners = new QHBoxLayout;
    spinners->addWidget(new BusyIndicator(BusyIndicator::Size::small));
    spinners->addWidget(new BusyIndicator(BusyIndicator::Size::regular));
    spinners->addWidget(new BusyIndicator(BusyIndicator::Size::large));
    spinners->addStretch();
    column->addLayout(spinners);

    column->addWidget(caption(QStringLiteral("LevelBar 0.3 accent, 0.8 mint 64 wide")));
    auto* levels = new QHBoxLayout;
    // This bar has no fixed width and takes what the row has left, next to the one held at 64
    // pixels.
    auto* level = new LevelBar;
    level->setLevel(0.3);
    auto* meter = new LevelBar;
    meter->setLevel(0.8);
    meter->setColor(QColor(0, 199, 190));
    meter->setFixedWidth(64);
    levels->addWidget(level);
    levels->addWidget(meter);
    column->addLayout(levels);

    column->addWidget(caption(QStringLiteral("ReadableWidth 240, centred")));
    auto* content = new QLabel(QStringLiteral("≤ 240"));
    content->setAlignment(Qt::AlignCenter);
    // The tinted ground makes the label's full 240 pixels visible; without it just the text would
    // show. In the 480 pixels available it should leave 120 free on either side.
    content->setAutoFillBackground(true);
    QPalette tint = content->palette();
    tint.setColor(QPalette::Window, VelmoraPalette::accent().resolved(0.25));
    content->setPalette(tint);
    content->setMinimumHeight(30);
    column->addWidget(velmoraReadableWidth(content, 240));
    column->addStretch();

    window.resize(520, window.sizeHint().height());
    window.show();
    // Grabbing waits until the window is on screen, so the picture is not taken before the first
    // layout and paint.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    saveGrab(window, QStringLiteral("gallery-") + suffix());

    // At its smallest, nothing overlaps or clips.
    window.resize(window.minimumSizeHint());
    // Lets the resize and the new layout take effect before the second grab.
    QApplication::processEvents();
    saveGrab(window, QStringLiteral("gallery-minimum-") + suffix());
    // The pictures need a person to judge them; these two checks fail on their own if the layout
    // squeezes a widget below its minimum.
    EXPECT_GE(picker->width(), picker->minimumSizeHint().width());
    EXPECT_GE(on->width(), on->minimumSizeHint().width());
}

// Two languages times two appearances give four runs.
INSTANTIATE_TEST_SUITE_P(LanguagesAndAppearances, UiGrabs,
    ::testing::Combine(::testing::Values("zh-Hans", "en"), ::testing::Bool()), [](const auto& info) {
        std::string name = std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_dark" : "_light");
        // GoogleTest allows just letters, digits and underscores in these names, so "zh-Hans" in
        // dark becomes "zh_Hans_dark".
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });
