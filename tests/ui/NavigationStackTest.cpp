#include "ui/NavigationStack.h"

#include <QPointer>

#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace lunavek;

TEST(NavigationStack, APagePushesOntoItsOwnStackAndNoOther)
{
    NavigationStack outer;
    auto* root = new QWidget;
    outer.setRoot(root);
    // A button deep inside the root page finds the stack that holds the page.
    auto* inner = new QWidget(root);
    auto* button = new QWidget(inner);
    (new QVBoxLayout(root))->addWidget(inner);
    EXPECT_EQ(NavigationStack::of(button), &outer);
    EXPECT_EQ(NavigationStack::of(root), &outer);
    EXPECT_EQ(NavigationStack::of(&outer), nullptr) << "the stack itself is on no stack";

    // A stack nested in a page is the nearest one for its own pages.
    auto* nested = new NavigationStack(inner);
    auto* nestedRoot = new QWidget;
    nested->setRoot(nestedRoot);
    EXPECT_EQ(NavigationStack::of(nestedRoot), nested);

    auto* detail = new QWidget;
    EXPECT_TRUE(NavigationStack::pushOver(button, detail));
    EXPECT_EQ(outer.currentPage(), detail);
    EXPECT_EQ(outer.depth(), 1);
    EXPECT_EQ(nested->depth(), 0);

    QWidget loose;
    QPointer<QWidget> orphan = new QWidget;
    EXPECT_FALSE(NavigationStack::pushOver(&loose, orphan));
    EXPECT_TRUE(orphan.isNull()) << "a page no stack takes is not leaked";
}
