// What the commands that act for a job share (compute, check, detect, validate, find): the job file, the
// grid file, the host's database folder and the job's linked documents.
#pragma once

#include "data/grid/UDataGrid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zr {
class TBLJSONObject;
}

namespace zrtool {

// The options of the commands that act on a job and its grid: --job JOBFILE, --grid GRIDFILE, --db DBPATH.
struct TJobOptions {
    std::string job, grid, db;  // db in Windows-1252, as the host names its folders
};
// Takes the option `key` with its `value` when it is one of those; false for any other key.
bool TakeJobOption(const std::string& key, const std::string& value, TJobOptions& options);

// GRIDFILE is UTF-8 text: a first line with grid field names separated by TAB, then one line per data
// row with the cell texts in that order. An unknown field name or a file that cannot be read throws.
zr::TDataGrid ReadGridFile(const std::string& file);

// Loads the job file; throws "Auftragsdokument nicht lesbar: FILE" when it is no valid job.
void LoadJobFile(zr::TBLJSONObject& job, const std::string& file);

// The host's database folder: the given one, else the host's "DBPATH" answer; with a trailing separator.
// Throws when the host does not answer or names none.
std::string DatabasePath(const std::string& given);

// The ORG_IDs of the job's linked documents ("InfoLines", in either form the host writes), ascending as
// the window's list keeps them.
std::vector<int32_t> LinkedOrderIds(const std::string& infoLines);

}  // namespace zrtool
