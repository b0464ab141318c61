// Sizes the window system states for every window: the edge a maximised window loses on each side.
#pragma once

namespace zr {

struct TEdgeSize {
    int width = 2;
    int height = 2;
};

// Windows: SM_CXEDGE and SM_CYEDGE; elsewhere the Windows default of 2 pixels.
TEdgeSize SystemEdgeSize();

}  // namespace zr
