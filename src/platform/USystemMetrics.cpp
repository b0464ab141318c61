/*
 * On Windows the edge size comes from the window system; other platforms keep the struct's
 * defaults of 2 by 2.
 */
#include "USystemMetrics.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace zr {

TEdgeSize SystemEdgeSize() {
    TEdgeSize size;
#ifdef _WIN32
    size.width = GetSystemMetrics(SM_CXEDGE);
    size.height = GetSystemMetrics(SM_CYEDGE);
#endif
    return size;
}

}  // namespace zr
