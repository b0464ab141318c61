// The template run of a transfer, in a module of its own so that the session's steps need none of the
// script engine's headers.
#pragma once

#include <string>

namespace zr {

class TBLJSONObject;
class TFastJSON;
struct TTemplateHost;

struct TListingOutcome {
    std::string errorText;  // empty when the template ran cleanly
    int col = 0;            // where the script editor opens: the compile error's position, else the
    int row = 0;            // run-time error's position in the template itself; 0 when there is none
};

// RunTemplate for the database folder's template, writing the listing to `outputPath`.
TListingOutcome RunListingTemplate(const TTemplateHost& host, const std::string& dbPath, const std::string& outputPath,
                                   TFastJSON& result, TBLJSONObject& job);

}  // namespace zr
