#pragma once

#include <QtWidgets/QWidget>

namespace lunavek {

// The widths a screen's content is held to.
namespace readable_width {
inline constexpr int dashboard = 1120; // home dashboard, preparation screen
inline constexpr int editor = 900; // script editor
inline constexpr int recordingDetail = 980;
} // namespace readable_width

// Holds one content widget at most readableWidth wide, centred in the width
// offered: narrower offers give the content all of it, wider ones leave
// equal margins either side. The height is the offered height (the content
// fills it top to bottom); height for width is the content's at its width.
class ReadableWidthContainer : public QWidget {
    Q_OBJECT
public:
    explicit ReadableWidthContainer(int readableWidth, QWidget* content = nullptr, QWidget* parent = nullptr);

    int readableWidth() const { return m_readableWidth; }
    void setReadableWidth(int width);

    QWidget* content() const { return m_content; }
    // Takes ownership of content; a previous content is deleted.
    void setContent(QWidget* content);

private:
    int m_readableWidth;
    QWidget* m_content = nullptr;
};

// Wraps content in a ReadableWidthContainer of width.
ReadableWidthContainer* velmoraReadableWidth(QWidget* content, int width);

} // namespace lunavek
