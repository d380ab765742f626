#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QString>

namespace lunavek::test {

// Scripts a prompter might carry, in both interface languages.
inline QString chineseScript()
{
    return QStringLiteral("大家好，欢迎来到今天的节目。这一期我们去城南的早市走一走。"
                          "天刚亮，卖豆浆的摊子已经排起了长队，蒸笼里的包子冒着白气。"
                          "摊主老周在这里做了二十年，他说最好的手艺就是每天准时出摊。"
                          "我们还遇到一位刚搬来的年轻人，她每周都来买新鲜的蔬菜和花。"
                          "市场不大，却把整条街的人连在了一起。"
                          "如果你也有想分享的街坊故事，欢迎在评论区告诉我们。"
                          "下一期，我们去看看河边新开的旧书店。谢谢收看，我们下次见。");
}

inline QString englishScript()
{
    // Adjacent literals are joined with nothing between them, so each English piece but the last
    // ends in a space. The Chinese text needs none.
    return QStringLiteral("Good evening, and thank you all for coming out tonight. "
                          "Three years ago this corner lot was gravel and broken glass. "
                          "Today it feeds forty families, and it is run entirely by volunteers. "
                          "We started with six raised beds and a borrowed hose. "
                          "Now we have a tool library, a seed exchange and a Saturday class for kids. "
                          "None of that happened because of one person. "
                          "It happened because neighbours kept showing up, week after week. "
                          "So before we cut the ribbon on the new greenhouse, I want to say thank you. "
                          "Let's keep growing together.");
}

// A picture standing in for the camera: a lit room and a person's outline.
inline QImage syntheticCameraFrame(QSize size = { 1280, 720 })
{
    QImage frame(size, QImage::Format_RGB32);
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, size.width(), size.height());
    wall.setColorAt(0, QColor(96, 112, 128));
    wall.setColorAt(1, QColor(168, 140, 112));
    // A new QImage has undefined pixels, so the wall must cover the whole frame before anything
    // else is drawn.
    p.fillRect(frame.rect(), wall);
    QRadialGradient lamp(size.width() * 0.8, size.height() * 0.2, size.height() * 0.6);
    lamp.setColorAt(0, QColor(255, 236, 200, 170));
    // The same colour at zero alpha: the glow fades out without a tint, and beyond its radius the
    // fill leaves the wall as it was.
    lamp.setColorAt(1, QColor(255, 236, 200, 0));
    p.fillRect(frame.rect(), lamp);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(52, 60, 82));
    const double cx = size.width() / 2.0;
    // The centre lies below the frame, at y = 756 for a height of 720, so only the upper part
    // shows, as shoulders.
    p.drawEllipse(QPointF(cx, size.height() * 1.05), size.width() * 0.26, size.height() * 0.42);
    p.setBrush(QColor(222, 184, 150));
    p.drawEllipse(QPointF(cx, size.height() * 0.42), size.height() * 0.13, size.height() * 0.17);
    p.setBrush(QColor(40, 30, 26));
    // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock, so this
    // draws the upper half of the ellipse. It comes after the head to lie on top of it.
    p.drawChord(QRectF(cx - size.height() * 0.14, size.height() * 0.23, size.height() * 0.28, size.height() * 0.22), 0,
        180 * 16);
    return frame;
}

} // namespace lunavek::test
