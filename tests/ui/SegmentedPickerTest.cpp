/*
 * Checks a row of exclusive segments whose value can come from code, the mouse, the keyboard or an
 * assistive tool. Two signal spies keep the sources apart: a changed value is reported either way,
 * but a pick is reported only when the user made it. The segments' own check marks are read next
 * to the picker's index, so the two cannot drift apart unnoticed. The tests set the language
 * before building the picker, since its labels are looked up from keys.
 */
#include "ui/SegmentedPicker.h"

#include "ui/UiFixture.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

// The labels are keys that change with the language, while the values are fixed strings, so a
// stored choice survives a language switch.
std::vector<SegmentedOption> tabs()
{
    return { { QStringLiteral("首页"), QStringLiteral("home") }, { QStringLiteral("文稿"), QStringLiteral("scripts") },
        { QStringLiteral("视频"), QStringLiteral("recordings") } };
}

// Reads the buttons themselves and not the picker's index, which shows whether exactly the
// expected segment is marked, or none.
std::vector<bool> checkedSegments(const SegmentedPicker& picker)
{
    std::vector<bool> checked;
    for (int i = 0; i < int(picker.options().size()); ++i)
        checked.push_back(picker.segment(i)->isChecked());
    return checked;
}

} // namespace

TEST(SegmentedPicker, CodeSetsTheValueQuietlyAndUserPicksAreReported)
{
    test::InterfaceLanguageScope language(QStringLiteral("zh-Hans"));
    SegmentedPicker picker(tabs());
    picker.show();
    QSignalSpy picked(&picker, &SegmentedPicker::picked);
    QSignalSpy changed(&picker, &SegmentedPicker::valueChanged);

    EXPECT_EQ(picker.currentIndex(), -1) << "no value yet";
    EXPECT_EQ(checkedSegments(picker), (std::vector<bool> { false, false, false }));

    picker.setValue(QStringLiteral("scripts"));
    EXPECT_EQ(picker.currentIndex(), 1);
    EXPECT_EQ(checkedSegments(picker), (std::vector<bool> { false, true, false }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(picked.count(), 0) << "a value from code is not the user's pick";

    QTest::mouseClick(picker.segment(2), Qt::LeftButton);
    ASSERT_EQ(picked.count(), 1);
    // Taking the signal out of the spy empties it, so the next check counts from zero again.
    EXPECT_EQ(picked.takeFirst().at(0).toString(), "recordings");
    EXPECT_EQ(picker.value().toString(), "recordings");
    EXPECT_EQ(checkedSegments(picker), (std::vector<bool> { false, false, true }));
    EXPECT_TRUE(picker.hasFocus() || !picker.window()->isActiveWindow()) << "a click focuses the picker";

    QTest::mouseClick(picker.segment(2), Qt::LeftButton);
    EXPECT_EQ(picked.count(), 0) << "the chosen segment again is no new pick";
    EXPECT_TRUE(picker.segment(2)->isChecked()) << "and it stays chosen";

    // The keyboard moves the choice; the ends stop it.
    struct Step {
        Qt::Key key;
        const char* value; // nullptr: no pick
    };
    // The steps build on each other and start from "recordings", chosen by the click above: Right
    // is stopped at the end, Left goes to "scripts", Home to "home", Left is stopped at the start,
    // End goes back to "recordings", and Up steps back just like Left.
    const Step steps[] = {
        { Qt::Key_Right, nullptr },
        { Qt::Key_Left, "scripts" },
        { Qt::Key_Home, "home" },
        { Qt::Key_Left, nullptr },
        { Qt::Key_End, "recordings" },
        { Qt::Key_Up, "scripts" },
    };
    for (const Step& step : steps) {
        QTest::keyClick(&picker, step.key);
        if (step.value) {
            ASSERT_EQ(picked.count(), 1) << step.key;
            EXPECT_EQ(picked.takeFirst().at(0).toString(), step.value);
        } else {
            EXPECT_EQ(picked.count(), 0) << step.key;
        }
    }

    // An unknown value clears the marks but is not replaced, so the picker never turns a value it
    // does not know into one of its options.
    picker.setValue(QStringLiteral("elsewhere"));
    EXPECT_EQ(picker.currentIndex(), -1) << "a value no option has selects none";
    EXPECT_EQ(picker.value().toString(), "elsewhere") << "and is kept";
    EXPECT_EQ(checkedSegments(picker), (std::vector<bool> { false, false, false }));
    EXPECT_EQ(picked.count(), 0);
}

TEST(SegmentedPicker, LabelsFollowTheInterfaceLanguage)
{
    test::InterfaceLanguageScope language(QStringLiteral("zh-Hans"));
    SegmentedPicker picker(tabs());
    picker.setAccessibleNameKey(QStringLiteral("首页"));
    EXPECT_EQ(picker.segment(0)->text(), "首页");
    // Measured before the language changes, as the width the English labels have to exceed.
    const int chineseWidth = picker.sizeHint().width();

    language.set(QStringLiteral("en"));
    test::sendLanguageChange(picker);
    EXPECT_EQ(picker.segment(0)->text(), "Home");
    EXPECT_EQ(picker.segment(2)->text(), "Recordings");
    EXPECT_EQ(picker.accessibleName(), "Home");
    EXPECT_GT(picker.sizeHint().width(), chineseWidth) << "room for the longer English labels";
    // Every segment is as wide as the widest, and all labels fit.
    picker.resize(picker.sizeHint());
    picker.show();
    for (int i = 0; i < 3; ++i) {
        const QAbstractButton* segment = picker.segment(i);
        EXPECT_GE(segment->width(), segment->fontMetrics().horizontalAdvance(segment->text())) << i;
    }
    // "Home" is much shorter than "Recordings", so equal widths show that the segments share one
    // width and are not sized by their own labels.
    EXPECT_EQ(picker.segment(0)->width(), picker.segment(2)->width());
}

TEST(SegmentedPicker, ScreenReadersSeeExclusiveChoicesTheyCanPress)
{
    test::InterfaceLanguageScope language(QStringLiteral("zh-Hans"));
    SegmentedPicker picker(tabs());
    picker.setValue(QStringLiteral("home"));
    QSignalSpy picked(&picker, &SegmentedPicker::picked);
    QAccessibleInterface* second = QAccessible::queryAccessibleInterface(picker.segment(1));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->role(), QAccessible::RadioButton);
    EXPECT_EQ(second->text(QAccessible::Name), "文稿");
    EXPECT_FALSE(second->state().checked);
    ASSERT_TRUE(second->actionInterface());
    // Pressing through the accessibility interface has to take the same path as a click; setting
    // the value from code would leave the spy empty.
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(picked.count(), 1) << "pressed by an assistive tool counts as the user's pick";
    EXPECT_TRUE(second->state().checked);
}
