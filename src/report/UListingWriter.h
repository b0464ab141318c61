// Where a template run's HTML goes. The script host hands the HTML and the template's default font to a
// writer, which lays it out and saves the listing document; the Qt side implements it, the core never draws.
#pragma once

#include <string>

namespace zr {

class TListingWriter {
public:
    virtual ~TListingWriter() = default;
    // Lays out `html` (Windows-1252) with the default font (an empty name or a size below 1 leaves the
    // writer's own) and saves the document at `outputPath`, replacing a file there. Failures are thrown.
    virtual void WriteListing(const std::string& html, const std::string& fontName, int fontSize,
                              const std::string& outputPath) = 0;
};

}  // namespace zr
