/*
 * Checks a labelled switch built on Qt's button, whose two signals tell the sources apart: toggled
 * follows every change of state, while clicked stays silent when code sets it. The first test runs
 * one switch through mouse and keyboard, each step starting from the state the last one left. The
 * second looks at the switch as a screen reader does.
 */
#include "ui/SwitchToggle.h"

#include "ui/UiFixture.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace lunavek;

TEST(SwitchToggle, MouseAndKeyboardToggleItAndCodeDoesNotCountAsTheUser)
{
    test::InterfaceLanguageScope language(QStringLiteral("zh-Hans"));
    SwitchToggle toggle(QStringLiteral("设置"));
    toggle.resize(300, toggle.sizeHint().height());
    toggle.show();
    QSignalSpy clicked(&toggle, &QAbstractButton::clicked);
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);

    toggle.setChecked(true);
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_EQ(clicked.count(), 0);
    // Back to off, the state the table below starts from.
    toggle.setChecked(false);
    toggled.clear();

    const int middle = toggle.height() / 2;
    struct Case {
        const char* what;
        std::function<void()> act;
        bool expected;
    };
    // The order matters, as each action flips the state: on, off, on, off. The points 10 pixels
    // from the right edge and 8 from the left hit the switch and its label, so both must react.
    const Case cases[] = {
        { "click on the switch",
            [&] {
                QTest::mouseClick(&toggle, Qt::LeftButton, {}, { toggle.width() - 10, middle });
            },
            true },
        { "click on the label",
            [&] {
                QTest::mouseClick(&toggle, Qt::LeftButton, {}, { 8, middle });
            },
            false },
        { "space", [&] { QTest::keyClick(&toggle, Qt::Key_Space); }, true },
        { "space again", [&] { QTest::keyClick(&toggle, Qt::Key_Space); }, false },
    };
    int clicks = 0;
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(toggle.isChecked(), c.expected) << c.what;
        EXPECT_EQ(clicked.count(), ++clicks) << c.what;
    }

    // The last case left the switch off, so a click that got through would show up as checked.
    toggle.setEnabled(false);
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, { toggle.width() - 10, middle });
    EXPECT_FALSE(toggle.isChecked()) << "a disabled switch ignores the mouse";
    EXPECT_EQ(clicked.count(), clicks);
}

TEST(SwitchToggle, ScreenReadersSeeANamedCheckBoxInTheCurrentLanguage)
{
    test::InterfaceLanguageScope language(QStringLiteral("zh-Hans"));
    SwitchToggle toggle(QStringLiteral("设置"));
    toggle.setChecked(true);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&toggle);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
    EXPECT_TRUE(accessible->state().checked);
    EXPECT_EQ(accessible->text(QAccessible::Name), "设置");

    language.set(QStringLiteral("en"));
    test::sendLanguageChange(toggle);
    EXPECT_EQ(toggle.text(), "Settings");
    // The interface fetched before the language change is asked again, so the name has to be read
    // fresh and not remembered.
    EXPECT_EQ(accessible->text(QAccessible::Name), "Settings");
    EXPECT_GE(toggle.sizeHint().width(),
        toggle.fontMetrics().horizontalAdvance("Settings") + SwitchToggle::trackSize.width());
}
