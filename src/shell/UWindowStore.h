// What the final-invoice window keeps between runs, per user: its size and place ("Metrixs" in the settings),
// the grid's column layout ("v1.COL") and the search history per address (".v1.json"). The session reads and
// writes these files; the window only hands over and takes widths, items and its rectangle. A damaged file
// reads as if it were not there (or, for a damaged entry, as an empty one) and is replaced at the next save.
#pragma once

#include "shell/UWindowMetrics.h"

#include <string>
#include <vector>

namespace zr {

class TDataGrid;

// The search box's list and text for one address.
struct TSearchHistory {
    std::vector<std::string> items;
    std::string text;
    bool operator==(const TSearchHistory&) const = default;
};

// Loads the column layout into the grid (order, titles, widths, visibility); a missing or unreadable layout
// leaves the grid's own.
void LoadColumnLayout(TDataGrid& grid);
// Saves the grid's column layout; a failure is kept quiet (the next start shows the form's layout).
void SaveColumnLayout(const TDataGrid& grid);

// The history of `addressId`; an entry that is no object, or members that are no texts, read as empty.
TSearchHistory LoadSearchHistory(const std::string& addressId);
// Saves the history of `addressId` beside those of the other addresses. `jobInfoTexts` (lines): the job's
// Info values that job loading put into the list; they belong to the job, not to the history, and are
// left out. A failure is kept quiet.
void SaveSearchHistory(const std::string& addressId, const TSearchHistory& history, const std::string& jobInfoTexts);

// The window's saved size and place, fitted onto the desktop; `window` as it is without saved values.
TWindowInfo RestoreWindowPlacement(const TWindowInfo& window, const TDesktopInfo& desktop);
void SaveWindowPlacement(const TWindowInfo& window, const TDesktopInfo& desktop);

}  // namespace zr
