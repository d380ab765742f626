#pragma once

#include <QRectF>
#include <QSizeF>

namespace lunavek {

// What the stage's layout depends on, read afresh on every layout.
struct StageGeometryInput {
    QSizeF stageSize;
    // The space the window system keeps free at the bottom edge (none on an
    // ordinary desktop window).
    double bottomSafeAreaInset = 0;
    bool recordMode = false;
    // The fallback notice sits above the control bar: an error message is
    // shown and the session fell back to fixed-speed scrolling.
    bool showsFallbackNotice = false;
    // Measured height of the reading overlay; 0 while none is shown.
    double bottomControlsHeight = 0;
    // Where the reading line sits, as a fraction of the text area's height.
    double focusRatio = 0;
};

// The stage's layout: the space kept free above and below the text, the
// text area under the reading line and the column of controls, in the
// stage's own coordinates. None of it is stored; it is computed again
// whenever the stage is laid out.
struct StageGeometry {
    double topReserve = 0;
    double baseBottomReserve = 0;
    double bottomReserve = 0;
    double availableHeight = 1;
    double contentWidth = 0;
    // Distance of the reading line below the top of the text area.
    double focusY = 0;
    // The clipped area the rows scroll in: content width wide, centred, the
    // available height high, below the top reserve.
    QRectF textArea;
    // Where the controls go: at most 980 wide, centred, 16 in from every
    // edge of the stage.
    QRectF controlsColumn;

    static constexpr double promptOnlyTopReserve = 76;
    static constexpr double bottomReserveWithoutNotice = 112;
    static constexpr double bottomReserveWithNotice = 158;
    static constexpr double controlsClearance = 24;
    static constexpr double maximumContentWidth = 980;
    static constexpr double controlsInset = 16;
};

StageGeometry stageGeometry(const StageGeometryInput& input);

} // namespace lunavek
