// The inputs the calculation commands share (compute, check, detect, validate): the job file, the grid
// file and the host's database folder.
#pragma once

#include "data/grid/UDataGrid.h"

#include <string>

namespace zr {
class TBLJSONObject;
}

namespace zrtool {

// GRIDFILE is UTF-8 text: a first line with grid field names separated by TAB, then one line per data
// row with the cell texts in that order. An unknown field name or a file that cannot be read throws.
zr::TDataGrid ReadGridFile(const std::string& file);
// Loads the job document; one that is not valid throws "Auftragsdokument nicht lesbar: FILE".
void LoadJobFile(zr::TBLJSONObject& job, const std::string& file);
// The host's database folder: the given one, else the host's "DBPATH" answer; with a trailing separator.
std::string DatabasePath(const std::string& given);

}  // namespace zrtool
