/*
 * Checks a frame that gives its content the offered width up to a limit and centres it once there
 * is more. One test shows the frame in a window and reads where the content landed; the other asks
 * the layout for heights without showing anything.
 */
#include "ui/ReadableWidth.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace lunavek;

TEST(ReadableWidth, ContentIsAtMostThatWideAndCentred)
{
    struct Case {
        int offered;
        int readable;
        QRect content;
    };
    // Spare width is halved and rounded down: 1500 - 1120 = 380 puts the left edge at 190, and
    // 1501 - 900 = 601 puts it at 300.
    const Case cases[] = {
        { 600, readable_width::dashboard, { 0, 0, 600, 300 } },
        { 1120, readable_width::dashboard, { 0, 0, 1120, 300 } },
        { 1500, readable_width::dashboard, { 190, 0, 1120, 300 } },
        { 1501, readable_width::editor, { 300, 0, 900, 300 } },
        { 1200, readable_width::recordingDetail, { 110, 0, 980, 300 } },
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* content = new QLabel(QStringLiteral("content"));
        content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        ReadableWidthContainer* frame = velmoraReadableWidth(content, c.readable);
        column->addWidget(frame);
        window.resize(c.offered, 300);
        window.show();
        EXPECT_EQ(frame->width(), c.offered);
        EXPECT_EQ(content->geometry(), c.content) << c.offered << " offered, " << c.readable << " readable";
    }
}

TEST(ReadableWidth, HeightForWidthIsTheContentsAtItsOwnWidth)
{
    auto* content = new QLabel(QString(400, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("word ")));
    content->setWordWrap(true);
    ReadableWidthContainer frame(300, content);
    ASSERT_TRUE(frame.layout()->hasHeightForWidth());
    // Of the 2000 offered the content gets 300, so its height is the one for 300; 200 is under the
    // limit and is passed on as it is.
    EXPECT_EQ(frame.layout()->heightForWidth(2000), content->heightForWidth(300));
    EXPECT_EQ(frame.layout()->heightForWidth(200), content->heightForWidth(200));

    auto* replacement = new QLabel(QStringLiteral("new"));
    frame.setContent(replacement);
    EXPECT_EQ(frame.content(), replacement);
    // Counted right after the swap, so the old label has to leave the frame at once and not on a
    // later event.
    EXPECT_EQ(frame.findChildren<QLabel*>().size(), 1) << "the old content went";
}
