/*
 * Converts between the notes editor's text and the notes file's lines, and loads and saves that
 * file. Saving splits the text at line breaks; loading joins the lines with "\n", so a "\r\n"
 * typed in comes back as "\n".
 */
#include "shell/UNotes.h"

#include "data/files/UFileServices.h"

namespace zr {

std::vector<std::string> NotesLinesOfText(std::string_view text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            // A CR followed by an LF is one break: the LF is skipped, so it adds no empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // A text ending in a line break ends with an empty line, so that the break survives saving and loading.
    lines.push_back(std::move(line));
    return lines;
}

std::string NotesTextOfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}

std::optional<std::string> LoadNotesText(const std::string& file) {
    // A missing file gives nothing, which the caller can tell apart from an existing file with an
    // empty text.
    if (!FileExistsEx(file)) return std::nullopt;
    std::vector<std::string> lines;
    LoadLinesOnce(lines, file);
    return NotesTextOfLines(lines);
}

void SaveNotesText(std::string_view text, const std::string& file) { SaveLinesOnce(NotesLinesOfText(text), file); }

}  // namespace zr
