// Saving a document's text: for a caller that needs the formatted text as well, so that the document is
// written out once.
#pragma once

#include <string>

namespace zr {

// Saves `text`, a document's formatted text (TFastJSON::ToText(true)), as TFastJSON::SaveToFile saves
// that document: atomically, the ".~json" twin copied when `makeBackup`, and a file already holding the
// text left alone. Returns false on any failure; never throws.
bool SaveJsonTextToFile(const std::string& text, const std::string& fileName, bool makeBackup = true);

}  // namespace zr
