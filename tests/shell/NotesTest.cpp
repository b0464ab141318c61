/*
 * Tests for the notes file. NotesLinesOfText splits editor text into lines, SaveNotesText writes
 * them as CRLF lines and LoadNotesText reads them back. A missing file reads as no notes, and a
 * fault on create or read is thrown after a single attempt.
 */
#include "data/files/UFileErrors.h"
#include "platform/UPlatformFiles.h"
#include "shell/UNotes.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zr {
namespace {

using test::ReadTestFile;
using test::ScratchFolder;
using test::WriteTestFile;

// Each CR, LF or CRLF ends a line. A final break leaves an empty last line, and empty text gives
// no lines at all.
TEST(NotesTest, EditorTextsBecomeLinesAtEveryLineBreak) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"one", {"one"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\rc", {"a", "b", "c"}},
        {"a\n", {"a", ""}},
        {"\n\n", {"", "", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.lines, NotesLinesOfText(c.text)) << '"' << c.text << '"';
}

TEST(NotesTest, SavedTextIsCrLfLinesAndLoadsBackUnchanged) {
    ScratchFolder scratch;
    const std::string file = scratch / "note.txt";
    // Text ending in "\n" is saved as its line, then an empty line, each followed by CRLF, and
    // still loads back unchanged. Empty text writes an empty file, which loads as "" and not as no
    // notes.
    for (const std::string text : {"Stra\xDF" "e: www.example.de\n\n\tzweite", "ende mit Umbruch\n", "x", ""}) {
        SaveNotesText(text, file);
        std::string bytes;
        for (const std::string& line : NotesLinesOfText(text)) bytes += line + "\r\n";
        EXPECT_EQ(bytes, ReadTestFile(file));
        EXPECT_EQ(text, LoadNotesText(file).value_or("<none>"));
    }
}

TEST(NotesTest, AMissingFileHasNoNotesAndLfFilesLoad) {
    ScratchFolder scratch;
    // A missing file gives nullopt, not an empty text.
    EXPECT_FALSE(LoadNotesText(scratch / "note.txt").has_value());
    WriteTestFile(scratch / "note.txt", "eins\nzwei\n");
    // The final LF only ends the last line, so it does not come back as a trailing break.
    EXPECT_EQ("eins\nzwei", LoadNotesText(scratch / "note.txt").value_or("<none>"));
}

// The notes are nobody else's file: a failure is shown at once instead of after ten seconds of trying.
TEST(NotesTest, FileErrorsAreRaisedWithoutASecondTry) {
    ScratchFolder scratch;
    const std::string file = scratch / "note.txt";
    WriteTestFile(file, "alt\r\n");
    {
        // The fault fires once on creating note.txt. Injected() being 1 shows that no second
        // attempt followed.
        ScopedFileFaults busy(FileOp::Create, 1, "note.txt");
        EXPECT_THROW(SaveNotesText("neu", file), EFCreateError);
        EXPECT_EQ(1, busy.Injected());
    }
    // The failed save left the old contents in place.
    EXPECT_EQ("alt\r\n", ReadTestFile(file));
    {
        ScopedFileFaults busy(FileOp::Read, 1, "note.txt");
        EXPECT_THROW(LoadNotesText(file), EFOpenError);
        EXPECT_EQ(1, busy.Injected());
    }
}

}  // namespace
}  // namespace zr
