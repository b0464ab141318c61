/*
 * Checks the text helpers used around a session: how the host's version answer becomes a number
 * and whether it passes the minimum, how a folder path is shortened to a length, the check report
 * heading, the transfer request and its answer, the info line records, MD5 digests and the job
 * identity. Each test feeds fixed inputs and compares the exact output, so a change in spacing,
 * letter case or member order fails here. The folder shortening is also compared with a stepwise
 * model defined in this file, on every limit of a set of awkward paths.
 */
#include "shell/UAddInfoLines.h"
#include "shell/UFinalInvoiceSession.h"
#include "shell/UMd5.h"
#include "shell/UStartup.h"
#include "data/json/UBLJSONObject.h"
#include "text/UFormatSettings.h"
#include "text/UTextUtils.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// The number is taken from the third character on, so "12545" without the prefix reads 545, and
// text that is not a whole number reads 0. The cases put the accepted minimum at 12545, since
// 12544 is refused.
TEST(HostVersionTest, CharactersThreeToTwentyTwoReadAsAnInteger) {
    struct Case {
        std::string answer;
        int32_t number;
        bool accepted;
    } cases[] = {
        {"V.12545", 12545, true}, {"V.12544", 12544, false}, {"12545", 545, false}, {"V.13120", 13120, true},
        {"", 0, false},           {"V.", 0, false},          {"V.12545a", 0, false},
        // Only 20 characters are read: anything after them does not count.
        {"V.00000000000000012545xyz", 12545, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.number, HostVersionNumber(c.answer)) << c.answer;
        EXPECT_EQ(c.accepted, HostVersionNumber(c.answer) >= kMinHostVersion) << c.answer;
    }
}

// Worked case one: the first folder becomes "...", then each folder right after the dots is
// dropped until the text fits. That is 35 characters while Buchhaltung is still there and 23
// without it. A UNC path has no drive, so its doubled leading separator is folded into the dots.
TEST(ShortenFolderPathTest, LeadingFoldersGiveWayFirstThenTheDrive) {
    struct Case {
        std::string path;
        size_t limit;
        char separator;
        std::string shortened;
    } cases[] = {
        {"C:\\Daten\\Firma\\Buchhaltung\\2024\\Rechnungen\\", 30, '\\', "C:\\...\\2024\\Rechnungen\\"},
        {"C:\\Daten\\", 30, '\\', "C:\\Daten\\"},
        {"C:\\a\\b\\c\\", 5, '\\', "..."  "\\"},
        {"C:\\a\\b\\c\\", 7, '\\', "C:\\...\\"},
        {"C:\\a\\b\\c\\", 0, '\\', ""},
        {"\\\\server\\share\\Buchhaltung\\2024\\", 20, '\\', "\\...\\2024\\"},
        {"/home/anna/Brelmo/Daten/Firma Nord/", 30, '/', "/.../Brelmo/Daten/Firma Nord/"},
        {"/srv/daten/", 30, '/', "/srv/daten/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shortened, ShortenFolderPath(c.path, c.limit, c.separator)) << c.path << " " << c.limit;
}

// The shortening as it was first written, one rebuilt folder text per step: the model the one-pass
// version must agree with on every path and limit.
std::string ShortenFolderPathModel(const std::string& path, size_t limit, char separator) {
    // A drive is only a letter-and-colon prefix. Everything after the last separator is the file
    // name, and the folder runs from the first separator to the last, both included.
    std::string drive = path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string();
    std::string rest = path.substr(drive.size());
    size_t first = rest.find(separator);
    size_t last = rest.rfind(separator);
    std::string folder = first == std::string::npos ? std::string() : rest.substr(first, last - first + 1);
    std::string file = last == std::string::npos ? rest : rest.substr(last + 1);
    const std::string sep(1, separator);
    const std::string dots = "...";
    std::string result = path;
    // The loop stops once the text fits or there is neither drive nor folder left to drop. The
    // file name itself is never shortened, so the result may stay over the limit.
    while (drive.size() + folder.size() + file.size() > limit && (!drive.empty() || !folder.empty())) {
        // The parts give way in this order: folders fold into the dots one by one, then the bare
        // "\...\" loses its drive and leading separator, then "...\" goes, and last a drive left
        // alone.
        if (folder == sep + dots + sep) {
            drive.clear();
            folder = dots + sep;
        } else if (!folder.empty()) {
            bool leading = folder.front() == separator;
            std::vector<std::string> names =
                SplitText(folder.substr(leading ? 1 : 0, folder.size() - (leading ? 2 : 1)), sep);
            if (!leading && names.size() == 1 && names[0] == dots) {
                folder.clear();
            } else {
                // Erasing the name just after the dots drops the leftmost real folder, so the last
                // folders stay. For "C:\a\b\c\" the folder goes "\...\b\c\", then "\...\c\", then
                // "\...\".
                if (names[0] == dots && names.size() > 1) names.erase(names.begin() + 1);
                else names[0] = dots;
                folder = leading ? sep : std::string();
                for (const std::string& name : names) folder += name + sep;
            }
        } else {
            // Only a drive is left to drop, as for "C:file" with a limit under 6, which gives
            // "file".
            drive.clear();
        }
        result = drive + folder + file;
    }
    return result;
}

// Limits run from 0 to one past the length, so every point where a step is taken is compared, and
// so is the case where none is. The paths include doubled separators, a path already holding dots,
// a relative path and texts with no separator.
TEST(ShortenFolderPathTest, AgreesWithTheStepwiseModelOnEveryLimit) {
    const char* paths[] = {"C:\\Daten\\Firma\\Buchhaltung\\2024\\Rechnungen\\", "C:\\a\\b\\c\\", "\\\\server\\share\\x\\",
                           "C:\\...\\b\\", "C:\\...\\", "C:file", "C:\\file", "\\f", "rel\\a\\b\\datei.txt",
                           "C:\\a\\\\b\\", "...\\x", "", "C:", "\\", "C:\\Daten\\Auftrag.json"};
    for (const char* path : paths)
        for (size_t limit = 0; limit <= std::string(path).size() + 1; ++limit)
            EXPECT_EQ(ShortenFolderPathModel(path, limit, '\\'), ShortenFolderPath(path, limit, '\\'))
                << path << " " << limit;
}

// 43 is exactly "C:\...\" (7) plus two folders of 12 characters plus the 12-character file name,
// so a third folder would not fit. The stepwise model would rebuild the folder text once per step,
// nearly 20000 steps here.
TEST(ShortenFolderPathTest, ThousandsOfFoldersKeepTheLastOnesThatFit) {
    std::string path = "C:";
    for (int i = 0; i < 20000; ++i) path += "\\Ordner" + std::to_string(i);
    path += "\\Datenbank.db";
    EXPECT_EQ("C:\\...\\Ordner19998\\Ordner19999\\Datenbank.db", ShortenFolderPath(path, 43, '\\'));
}

// No flags, or the impossible flag, give a heading alone and leave out the detail text; the
// impossible flag wins even with hints set. The other headings end in "<br></b>" followed by the
// details.
TEST(CheckReportTextTest, FlagsChooseTheHeading) {
    EXPECT_EQ("Keine Fehler hier entdeckt.", CheckReportText(0, "x"));
    EXPECT_EQ("Pr\xFC" "fung nicht m\xF6glich.", CheckReportText(kCheckImpossible | kCheckHints, "x"));
    EXPECT_EQ("Einige Fehler wurden korrigiert:<br></b>D", CheckReportText(kCheckRepaired, "D"));
    EXPECT_EQ("Ergebnis der Pr\xFC" "fung<br></b>D", CheckReportText(kCheckHints, "D"));
    EXPECT_EQ("Einige Fehler wurden korrigiert, Hinweise sind vorhanden:<br></b>D",
              CheckReportText(kCheckRepaired | kCheckHints, "D"));
}

// The LUID loses its outer spaces and the tab inside it. The gross amount is written as a JSON
// number in its shortest form, and the net amount is copied as the given text.
TEST(TransferRequestTest, MembersInOrderGrossAsNumberNetAsText) {
    EXPECT_EQ("{\"LUID\":\"{AB}\",\"Text\":\"<Auflistung>\",\"Brutto\":100,\"Netto\":\"84,03\"}",
              TransferRequestText("{A\tB}", 100.0, "84,03"));
    EXPECT_EQ("{\"LUID\":\"X\",\"Text\":\"<Auflistung>\",\"Brutto\":99.99,\"Netto\":\"1\"}",
              TransferRequestText(" X ", 99.99, "1"));
}

// The error text is overwritten on every call, either with the answer's Error member or with an
// empty text, so "old" never survives. An array, cut-off JSON or plain text counts as failure.
TEST(TransferAnswerTest, OnlyAnObjectWithSuccededTrueSucceeds) {
    struct Case {
        std::string answer;
        bool succeeded;
        std::string error;
    } cases[] = {
        {"{\"Succeded\":true,\"Error\":\"\"}", true, ""},
        {"{\"Succeded\":false,\"Error\":\"Gesperrt\"}", false, "Gesperrt"},
        {"{\"Succeded\":false}", false, ""},
        {"{\"Error\":\"x\"}", false, "x"},
        {"", false, ""},
        {"nicht JSON", false, ""},
        {"[{\"Succeded\":true}]", false, ""},
        {"{\"Succeded\":", false, ""},
    };
    for (const Case& c : cases) {
        std::string error = "old";
        EXPECT_EQ(c.succeeded, ReadTransferAnswer(c.answer, error)) << c.answer;
        EXPECT_EQ(c.error, error) << c.answer;
    }
}

// Records named Info1 and Info2 set the list's own fields, with Info1 trimmed. Every other record
// becomes an item made of kind, ID, up to eight texts and a delete flag taken from the eleventh
// field. Quoted fields keep their commas and doubled quotes.
TEST(AddInfoLinesTest, CsvRecordsFillTheListAndItsItemsSortedById) {
    TAddInfoLines lines;
    lines.Load("X,12,a,b,c,d,e,f,g,h,1\r\nInfo2,5\r\nInfo1, Liste \r\n\"Y\",\"3\",\"x,\"\"y\"\"\",%c%n%%%0z\r\nZ,abc\r\n");
    EXPECT_EQ("Liste", lines.Info1);
    EXPECT_EQ(5, lines.Info2);
    ASSERT_EQ(3u, lines.Items.size());
    EXPECT_EQ(0, lines.Items[0].ORG_ID) << "an ID that is no number reads 0";
    EXPECT_EQ("Z", lines.Items[0].Kind);
    EXPECT_EQ(3, lines.Items[1].ORG_ID);
    EXPECT_EQ("x,\"y\"", lines.Items[1].Texts[0]);
    // The expected text is built with an explicit length of 3 because it holds a NUL byte, which
    // would end a plain literal.
    EXPECT_EQ(std::string("%\0z", 3), lines.Items[1].Texts[1]) << "decoded, then trimmed";
    EXPECT_FALSE(lines.Items[1].Forcedelete);
    const TAddInfoLine& x = lines.Items[2];
    EXPECT_EQ("X", x.Kind);
    EXPECT_EQ(12, x.ORG_ID);
    EXPECT_EQ((std::array<std::string, 8>{"a", "b", "c", "d", "e", "f", "g", "h"}), x.Texts);
    EXPECT_TRUE(x.Forcedelete);
    // OrderIds follows the item order, which is sorted by ID, so the item whose ID did not read
    // comes first.
    EXPECT_EQ((std::vector<int32_t>{0, 3, 12}), lines.OrderIds());

    // Loading again replaces everything, and Info2 goes back to 0.
    lines.Load("");
    EXPECT_TRUE(lines.Items.empty());
    EXPECT_EQ(0, lines.Info2);
    lines.Load("TPF0 broken");
    EXPECT_TRUE(lines.Items.empty()) << "a value that cannot be read leaves the list empty";
}

TEST(Md5Test, KnownDigests) {
    // Digests are compared as uppercase hexadecimal text, and the 80-byte input below spans two
    // 64-byte blocks.
    EXPECT_EQ("D41D8CD98F00B204E9800998ECF8427E", Md5Hex(""));
    EXPECT_EQ("900150983CD24FB0D6963F7D28E17F72", Md5Hex("abc"));
    EXPECT_EQ("F96B697D7CB7938D525A2F31AAF161D0", Md5Hex("message digest"));
    EXPECT_EQ("57EDF4A22BE3C955AC49DA2E2107B67A",
              Md5Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"));
    // 55 and 56 bytes: the length still fits the last block, or needs one more.
    EXPECT_EQ("EF1772B6DFF9A122358552954AD0DF65", Md5Hex(std::string(55, 'a')));
    EXPECT_EQ("3B0C8AC703F828B04C6C197006D17218", Md5Hex(std::string(56, 'a')));
}

TEST(JobIdentityTest, LuidWithoutBackslashesOrTheFixedGuid) {
    TBLJSONObject job;
    EXPECT_EQ(kNoJobIdentity, JobIdentityOf(job));
    // Inside the JSON text the LUID holds one backslash, which the identity drops.
    job.Load("{\"Order\":[{\"LUID\":\"{A\\\\B}\",\"Adress\":[{\"ID\":1}],\"Parts\":[]}]}", true);
    ASSERT_TRUE(job.IsValid());
    EXPECT_EQ("{AB}", JobIdentityOf(job));
}

}  // namespace
}  // namespace zr
