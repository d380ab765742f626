#include "prompter/StageGeometry.h"

#include <algorithm>

namespace lunavek {

StageGeometry stageGeometry(const StageGeometryInput& input)
{
    StageGeometry g;
    const double width = std::max(0.0, input.stageSize.width());
    const double height = std::max(0.0, input.stageSize.height());

    g.topReserve = input.recordMode ? 0 : StageGeometry::promptOnlyTopReserve;
    g.baseBottomReserve = input.showsFallbackNotice ? StageGeometry::bottomReserveWithNotice
                                                    : StageGeometry::bottomReserveWithoutNotice;
    g.bottomReserve = g.baseBottomReserve;
    if (input.bottomControlsHeight > 0)
        g.bottomReserve = std::max(g.baseBottomReserve,
            input.bottomControlsHeight + StageGeometry::controlsClearance + input.bottomSafeAreaInset);
    g.availableHeight = std::max(1.0, height - g.topReserve - g.bottomReserve);
    g.contentWidth = std::min(width, StageGeometry::maximumContentWidth);
    g.focusY = input.focusRatio * g.availableHeight;

    // The reserves and the text area stack up centred in the stage; only a
    // stage shorter than both reserves makes the stack overflow, and then it
    // overflows evenly at both ends.
    const double stackHeight = g.topReserve + g.availableHeight + g.bottomReserve;
    const double stackTop = (height - stackHeight) / 2;
    g.textArea = QRectF((width - g.contentWidth) / 2, stackTop + g.topReserve, g.contentWidth, g.availableHeight);

    const double inset = StageGeometry::controlsInset;
    const double columnWidth = std::clamp(width - 2 * inset, 0.0, StageGeometry::maximumContentWidth);
    g.controlsColumn = QRectF((width - columnWidth) / 2, inset, columnWidth, std::max(0.0, height - 2 * inset));
    return g;
}

} // namespace lunavek
