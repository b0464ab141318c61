// The notes of a group of linked documents: one Windows-1252 text file per link identifier, lines ended by
// CR LF. Only this program writes it, so nothing is tried twice: a failure is the user's to see at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// The lines of an editor text: split at every line break ("\n", "\r\n" or "\r"); an empty text has none.
std::vector<std::string> NotesLinesOfText(std::string_view text);
// The editor text of the lines, "\n" between them.
std::string NotesTextOfLines(const std::vector<std::string>& lines);

// The notes file's text, or nothing when there is no file. Throws the file error.
std::optional<std::string> LoadNotesText(const std::string& file);
// Replaces the notes file by the text's lines, each followed by CR LF. Throws the file error.
void SaveNotesText(std::string_view text, const std::string& file);

}  // namespace zr
