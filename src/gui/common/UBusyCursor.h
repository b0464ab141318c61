// The busy cursor shown around every request to the host. Nestable: only the outermost guard shows and
// hides it, so a request inside another keeps the cursor until both are done.
#pragma once

namespace zr {

void ShowBusyCursor();
void HideBusyCursor();  // one hide per show; extra hides are ignored

class TBusyCursor {
public:
    TBusyCursor() { ShowBusyCursor(); }
    ~TBusyCursor() { HideBusyCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// How many shows are pending (for tests).
int BusyCursorDepth();

}  // namespace zr
