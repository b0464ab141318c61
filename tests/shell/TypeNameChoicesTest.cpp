/*
 * Tests the list of type names offered in an editor. TTypeNameChoices reads a history file and an
 * own-choices file, builds the items and the starting text with Load, and on Close adds the
 * entered name and saves the whole list to the history. Load prefers own choices over the history
 * and falls back to built-in names numbered from the running number. ClearHistory and
 * EnsureOwnChoicesFile write their files at once, and a file that cannot be written raises
 * EFileError.
 */
#include "data/files/UFileErrors.h"
#include "shell/UTypeNameChoices.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zr {
namespace {

using test::ReadTestFile;
using test::ScratchFolder;
using test::WriteTestFile;
using Items = std::vector<std::string>;

class TypeNameChoicesTest : public ::testing::Test {
protected:
    // Made before each test so History and Own name files in an existing folder; the last test
    // instead puts a file where a folder must be.
    void SetUp() override { std::filesystem::create_directories(scratch_ / "partpayments.root"); }
    std::string History() const { return scratch_ / "partpayments.root/v1.t"; }
    std::string Own() const { return scratch_ / "partpayments.root/v1.txt"; }
    TTypeNameChoices Choices() const { return TTypeNameChoices(History(), Own()); }

    ScratchFolder scratch_;
};

struct LoadCase {
    const char* name;
    std::optional<std::string> history;  // nullopt: no file
    std::optional<std::string> own;
    int runningNumber;
    std::string suggested;
    Items items;
    std::string initialText;
};

// Built-in names are numbered with the running number plus one, and a negative number counts as 0.
// The starting text is the suggested name if there is one, else the last item. Own choices replace
// each "N." in any case by that number without the dot, so with 4, "N.N." becomes "55". A file of
// comments only gives the built-ins, and an empty one leaves the history in use.
TEST_F(TypeNameChoicesTest, BuildsTheListAsTheEditorIsShown) {
    const std::vector<LoadCase> cases = {
        {"no files: the built-ins with the next number", {}, {}, 2, "",
         {"Endrechnung", "Schlussrechnung", "3. Rechnung", "3. Abschlagszahlung"}, "3. Abschlagszahlung"},
        {"a suggested name is the starting text", {}, {}, 2, "Rechnung Bau",
         {"Endrechnung", "Schlussrechnung", "3. Rechnung", "3. Abschlagszahlung"}, "Rechnung Bau"},
        {"a negative number counts as 0", {}, {}, -4, "",
         {"Endrechnung", "Schlussrechnung", "1. Rechnung", "1. Abschlagszahlung"}, "1. Abschlagszahlung"},
        {"the history, last entry first shown", "Alpha\r\nBeta\r\n", {}, 2, "", {"Alpha", "Beta"}, "Beta"},
        {"blank history lines are no names", "Alpha\r\n\r\n  \r\nBeta", {}, 0, "", {"Alpha", "Beta"}, "Beta"},
        {"own choices replace the history; \"N.\" with its dot becomes the number", "Alpha\r\n",
         "// Kommentar\r\nN. Teilrechnung\r\nEndabrechnung\r\n", 0, "", {"1 Teilrechnung", "Endabrechnung"},
         "Endabrechnung"},
        {"\"N.\" in any letter case, every occurrence", {}, "n. Rate zu N.N.\r\nSchlu\xDF", 4, "",
         {"5 Rate zu 55", "Schlu\xDF"}, "Schlu\xDF"},
        {"comments only: the built-ins, not the history", "Alpha\r\n",
         "// Sie k\xF6nnen eine eigene Auswahl festlegen\r\n// Beispiel: N. Rechnung\r\n", 6, "",
         {"Endrechnung", "Schlussrechnung", "7. Rechnung", "7. Abschlagszahlung"}, "7. Abschlagszahlung"},
        {"an empty own-choices file keeps the history", "Alpha\r\n", "", 0, "", {"Alpha"}, "Alpha"},
    };
    for (const LoadCase& c : cases) {
        // A fresh folder per case, so one case's files cannot reach the next.
        ScratchFolder scratch;
        TTypeNameChoices choices(scratch / "v1.t", scratch / "v1.txt");
        if (c.history) WriteTestFile(scratch / "v1.t", *c.history);
        if (c.own) WriteTestFile(scratch / "v1.txt", *c.own);
        choices.Load(c.runningNumber, c.suggested);
        EXPECT_EQ(c.items, choices.Items()) << c.name;
        EXPECT_EQ(c.initialText, choices.InitialText()) << c.name;
    }
}

TEST_F(TypeNameChoicesTest, TheHistoryAloneIgnoresOwnChoicesAndSuggestions) {
    WriteTestFile(Own(), "N. Teilrechnung\r\n");
    TTypeNameChoices choices = Choices();
    // LoadHistory reads only the history file, so with none the list is empty even though an
    // own-choices file exists.
    choices.LoadHistory("");
    EXPECT_TRUE(choices.Items().empty());
    EXPECT_EQ("", choices.InitialText());
    WriteTestFile(History(), "Alpha\r\nBeta\r\n");
    choices.LoadHistory("");
    EXPECT_EQ((Items{"Alpha", "Beta"}), choices.Items());
    EXPECT_EQ("Beta", choices.InitialText());
}

// The built-ins shown by Load go into the history along with the closing text, one CRLF line each.
// The next Load reads that history, so nothing is numbered anew from 0.
TEST_F(TypeNameChoicesTest, ClosingAddsTheTrimmedTextAndSavesTheWholeList) {
    TTypeNameChoices choices = Choices();
    choices.Load(2, "");
    // Escape closes the window as well: the name is offered next time all the same.
    choices.Close("  Sonderrechnung ");
    EXPECT_EQ("Endrechnung\r\nSchlussrechnung\r\n3. Rechnung\r\n3. Abschlagszahlung\r\nSonderrechnung\r\n",
              ReadTestFile(History()));

    TTypeNameChoices next = Choices();
    next.Load(0, "");
    EXPECT_EQ((Items{"Endrechnung", "Schlussrechnung", "3. Rechnung", "3. Abschlagszahlung", "Sonderrechnung"}),
              next.Items());
    EXPECT_EQ("Sonderrechnung", next.InitialText());
}

TEST_F(TypeNameChoicesTest, ClosingWithAPresentOrBlankTextAddsNothing) {
    WriteTestFile(History(), "Alpha\r\nBeta\r\n");
    // A text already in the list, compared ignoring letter case and outer spaces, or a blank text
    // leaves the history file byte for byte unchanged.
    for (const char* text : {"Alpha", " Beta ", "ALPHA", "beta", "", "   "}) {
        TTypeNameChoices choices = Choices();
        choices.Load(0, "");
        choices.Close(text);
        EXPECT_EQ("Alpha\r\nBeta\r\n", ReadTestFile(History())) << '"' << text << '"';
    }
}

TEST_F(TypeNameChoicesTest, ClearingTheHistorySavesAnEmptyListAndClosingKeepsOnlyTheText) {
    WriteTestFile(History(), "Alpha\r\nBeta\r\n");
    TTypeNameChoices choices = Choices();
    choices.Load(0, "");
    EXPECT_EQ((Items{"Alpha", "Beta"}), choices.Items());
    // Clearing writes the empty history at once, before any close.
    choices.ClearHistory();
    EXPECT_TRUE(choices.Items().empty());
    EXPECT_EQ("", ReadTestFile(History()));
    choices.Close("Beta");
    EXPECT_EQ("Beta\r\n", ReadTestFile(History()));

    TTypeNameChoices empty = Choices();
    empty.Load(0, "");
    empty.ClearHistory();
    // After clearing, a close with an empty text still saves an empty list.
    empty.Close("");
    EXPECT_EQ("", ReadTestFile(History()));
}

TEST_F(TypeNameChoicesTest, TheOwnChoicesTemplateIsWrittenOnlyWhenTheFileIsMissingOrEmpty) {
    const std::string templateText =
        "// Sie k\xF6nnen eine eigene Auswahl festlegen\r\n"
        "// Eine laufende Nummer k\xF6nnen Sie so angeben: N. Name\r\n"
        "// Beispiel: N. Rechnung\r\n";
    // EnsureOwnChoicesFile returns the own-choices path and writes the template when the file is
    // missing.
    EXPECT_EQ(Own(), Choices().EnsureOwnChoicesFile());
    EXPECT_EQ(templateText, ReadTestFile(Own()));

    WriteTestFile(Own(), "");
    Choices().EnsureOwnChoicesFile();
    EXPECT_EQ(templateText, ReadTestFile(Own()));

    // A file with content is kept as it is.
    WriteTestFile(Own(), "N. Teilrechnung\r\n");
    Choices().EnsureOwnChoicesFile();
    EXPECT_EQ("N. Teilrechnung\r\n", ReadTestFile(Own()));
}

TEST_F(TypeNameChoicesTest, AHistoryThatCannotBeWrittenRaisesTheFileError) {
    // With a file where the folder should be, both writes fail, while Load does not throw.
    WriteTestFile(scratch_ / "blocker", "a file where the folder should be");
    TTypeNameChoices choices(scratch_ / "blocker/v1.t", scratch_ / "blocker/v1.txt");
    choices.Load(0, "");
    EXPECT_THROW(choices.Close("Sonderrechnung"), EFileError);
    EXPECT_THROW(choices.EnsureOwnChoicesFile(), EFileError);
}

}  // namespace
}  // namespace zr
