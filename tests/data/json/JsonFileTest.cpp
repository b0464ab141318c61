// Documents in files: the formatted save with its ".~json" twin, and loading with the fallback on the twin.
#include "data/json/UFastJSON.h"
#include "platform/UPlatformFiles.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif
#include <string>

namespace zr {
namespace {

using test::ReadTestFile;
using test::ScratchFolder;
using test::WriteTestFile;

// Only the extension after the last dot in the file-name part is replaced: x.tar.json becomes
// x.tar.~json, and .v1.json becomes .v1.~json. A name without an extension gets .~json appended,
// even when a folder name contains a dot, as with dir.d.
TEST(JsonFile, BackupNameReplacesTheExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/data/job/j1.json", "/data/job/j1.~json"},
        {"/root/.v1.json", "/root/.v1.~json"},
        {"/root/x.tar.json", "/root/x.tar.~json"},
        {"/root/noext", "/root/noext.~json"},
        {"/dir.d/noext", "/dir.d/noext.~json"},
        {"j1.json", "j1.~json"},
    };
    for (const auto& [name, backup] : cases) EXPECT_EQ(JsonBackupFileName(name), backup) << name;
}

TEST(JsonFile, SaveCreatesFoldersWritesFormattedAndMakesTheTwin) {
    ScratchFolder scratch;
    // The folders partpayments.root/a/b do not exist yet; SaveToFile must create them.
    const std::string file = scratch / "partpayments.root/a/b/.v1.json";
    TFastJSON document;
    document.Parse("{\"K1\":{\"Items\":[\"M\xFCller\",\"x/y\"]},\"n\":1.5}");
    // The second argument true asks for the .~json twin next to the file.
    ASSERT_TRUE(document.SaveToFile(file, true));
    // The file and the twin must both hold exactly the formatted text that ToText(true) returns.
    const std::string expected = document.ToText(true);
    EXPECT_EQ(ReadTestFile(file), expected);
    EXPECT_EQ(ReadTestFile(scratch / "partpayments.root/a/b/.v1.~json"), expected);
    EXPECT_NE(expected.find("\\u00fc"), std::string::npos);

    // A second save brings the twin up to date; without the flag no twin is touched.
    document.Values("n").SetAsNumber(2);
    // Called without the flag, this save still rewrites the twin, so leaving the argument out
    // behaves like true.
    ASSERT_TRUE(document.SaveToFile(file));
    EXPECT_EQ(ReadTestFile(scratch / "partpayments.root/a/b/.v1.~json"), document.ToText(true));
    const std::string plain = scratch / "plain.json";
    // With false the save writes only plain.json, and no plain.~json appears.
    ASSERT_TRUE(document.SaveToFile(plain, false));
    EXPECT_FALSE(std::filesystem::exists(scratch / "plain.~json"));
}

// The file's identity on disk: a save through the file services renames a new file over it.
uint64_t FileNode(const std::string& file) {
#ifdef _WIN32
    // The handle is opened with no access rights, only to query the file index. The share flags
    // let it open even while another handle has the file.
    HANDLE handle = CreateFileA(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    // 0 stands for "unknown". The tests assert that a real node is not 0 before they compare
    // against it.
    if (handle == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = GetFileInformationByHandle(handle, &info) != FALSE;
    CloseHandle(handle);
    // Joins the high and low halves of the file index into one 64-bit number. It changes when a
    // new file replaces the old one under the same name.
    return read ? (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow : 0;
#else
    struct stat info {};
    // Uses the inode number on POSIX, or 0 when stat fails.
    return stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
#endif
}

// A save whose text equals what is already on disk must leave the file in place; an unchanged node
// shows it was not replaced.
TEST(JsonFile, SavingWhatTheFilesHoldAlreadyLeavesThemAlone) {
    ScratchFolder scratch;
    const std::string file = scratch / ".v1.json";
    const std::string twin = scratch / ".v1.~json";
    TFastJSON document;
    document.Parse("{\"K1\":{\"Text\":\"RE-1\",\"Items\":\"\"}}");
    ASSERT_TRUE(document.SaveToFile(file));
    const uint64_t fileNode = FileNode(file), twinNode = FileNode(twin);
    ASSERT_NE(fileNode, 0u);

    // Saving the same document a second time keeps both the file's node and the twin's node.
    ASSERT_TRUE(document.SaveToFile(file));
    EXPECT_EQ(FileNode(file), fileNode);
    EXPECT_EQ(FileNode(twin), twinNode);

    // A twin that lags behind is brought up to date although the file itself is current.
    WriteTestFile(twin, "{}");
    // The twin is rewritten with the current text, while the main file keeps its node because its
    // content already matched.
    ASSERT_TRUE(document.SaveToFile(file));
    EXPECT_EQ(FileNode(file), fileNode);
    EXPECT_EQ(ReadTestFile(twin), document.ToText(true));
    // A file changed on disk, or a changed document, is written again.
    WriteTestFile(file, "{\"K1\":{}}");
    // The file's content no longer matches the document, so even a save without the twin flag
    // writes it again.
    ASSERT_TRUE(document.SaveToFile(file, false));
    EXPECT_EQ(ReadTestFile(file), document.ToText(true));
    document.Values("K1").AsObject().Values("Items").SetAsString("RE-2");
    const uint64_t before = FileNode(file);
    ASSERT_TRUE(document.SaveToFile(file));
    // A real change replaces the file through a rename, so its node differs from the one before.
    EXPECT_NE(FileNode(file), before);
    EXPECT_EQ(ReadTestFile(file), document.ToText(true));
    EXPECT_EQ(ReadTestFile(twin), document.ToText(true));
}

// Builds 3000 parts with three members each, so the saved text is large.
TEST(JsonFile, SaveOfALargeDocumentGoesThroughTheBuffer) {
    ScratchFolder scratch;
    TFastJSON document;
    TJsonArray& parts = document.Values("Parts").AsArray();
    for (int i = 0; i < 3000; ++i) {
        TJsonObject& part = parts.AddValue().AsObject();
        part.AddMember("Pos", int32_t{i});
        part.AddMember("Text", "Position " + std::to_string(i));
        // i * 1.25 yields values such as 3.75, so the numbers written have fractional parts.
        part.AddMember("Total", i * 1.25);
    }
    const std::string file = scratch / "big.json";
    ASSERT_TRUE(document.SaveToFile(file));
    const std::string bytes = ReadTestFile(file);
    // The file must be larger than three times 16384 bytes, which the 3000 parts easily exceed.
    EXPECT_GT(bytes.size(), 3u * 16384);
    EXPECT_EQ(bytes, document.ToText(true));
    TFastJSON loaded;
    // Loads with the default arguments; the compact texts of both documents must match.
    loaded.LoadFromFile(file);
    EXPECT_EQ(loaded.ToText(false), document.ToText(false));
}

// The file must be rewritten when its length equals the document's but a byte differs, wherever
// that byte is.
TEST(JsonFile, AFileOfTheSameSizeIsComparedToItsLastByte) {
    ScratchFolder scratch;
    TFastJSON document;
    TJsonArray& parts = document.Values("Parts").AsArray();
    for (int i = 0; i < 3000; ++i) parts.AddValue().AsObject().AddMember("Text", "Position " + std::to_string(i));
    const std::string text = document.ToText(true);
    ASSERT_GT(text.size(), size_t{1} << 16) << "compared in more than one piece";
    const std::string file = scratch / "big.json";
    ASSERT_TRUE(document.SaveToFile(file, false));
    const uint64_t saved = FileNode(file);
    // An identical save must not replace the file, even though the text is longer than 64 KiB.
    ASSERT_TRUE(document.SaveToFile(file, false));
    EXPECT_EQ(FileNode(file), saved);

    // Flips one byte at the start, at offset 65536 and near the end. It becomes 'x', or 'y' if it
    // already is 'x', so the size stays equal and only the content differs.
    for (const size_t at : {size_t{0}, size_t{1} << 16, text.size() - 2}) {
        std::string changed = text;
        changed[at] = changed[at] == 'x' ? 'y' : 'x';
        WriteTestFile(file, changed);
        const uint64_t before = FileNode(file);
        ASSERT_TRUE(document.SaveToFile(file, false));
        // Each flipped byte must cause a fresh write, seen as a new node and the original text on
        // disk.
        EXPECT_NE(FileNode(file), before) << "changed at " << at;
        EXPECT_EQ(ReadTestFile(file), text) << "changed at " << at;
    }
}

// Saving fails and returns false, without throwing, in two cases: a folder on the path is actually
// a file, or the target name is an existing folder.
TEST(JsonFile, SaveFailureReturnsFalse) {
    ScratchFolder scratch;
    WriteTestFile(scratch / "blocker", "a file where a folder should be");
    TFastJSON document;
    document.Parse("{}");
    EXPECT_FALSE(document.SaveToFile(scratch / "blocker/sub/j.json"));
    std::filesystem::create_directory(scratch / "folder.json");
    EXPECT_FALSE(document.SaveToFile(scratch / "folder.json"));
}

TEST(JsonFile, MissingFileLoadsEmpty) {
    ScratchFolder scratch;
    TFastJSON document;
    document.Parse("[1]");
    // The arguments turn on the twin fallback and re-raising. A missing file still throws nothing,
    // and the document is emptied to jsNone.
    document.LoadFromFile(scratch / "missing.json", true, true);
    EXPECT_EQ(document.StructType(), jsNone);
    // Reading a member of the emptied document yields an empty string instead of throwing.
    EXPECT_EQ(document.Values("x").AsString(), "");
}

TEST(JsonFile, TextEndsAtTheFirstZeroByte) {
    ScratchFolder scratch;
    // The length argument 17 keeps the embedded zero byte and the text after it in the file.
    WriteTestFile(scratch / "z.json", std::string("{\"a\":1}\0{not json", 17));
    TFastJSON document;
    document.LoadFromFile(scratch / "z.json", true, true);
    EXPECT_EQ(document.ToText(false), "{\"a\":1}");
}

TEST(JsonFile, BrokenFileLoadsItsTwin) {
    ScratchFolder scratch;
    WriteTestFile(scratch / "j1.json", "{\"a\":1,\"b\":}");
    WriteTestFile(scratch / "j1.~json", "{\"a\":1,\"b\":2}");
    TFastJSON document;
    // With the fallback on and re-raising off, the failed parse of the main file is silent and the
    // twin's content is loaded.
    document.LoadFromFile(scratch / "j1.json", true, false);
    EXPECT_EQ(document.ToText(false), "{\"a\":1,\"b\":2}");

    // With re-raise the first failure still comes through, after the twin was loaded.
    try {
        document.LoadFromFile(scratch / "j1.json", true, true);
        ADD_FAILURE() << "no exception";
    } catch (const EJsonError& e) {
        // The message is the one from parsing the main file, not from the twin.
        EXPECT_STREQ(e.what(), "<TJsonPair>\"\" parse error: \"b\": ..");
    }
    EXPECT_EQ(document.ToText(false), "{\"a\":1,\"b\":2}");
}

// When both files fail to parse, the document ends with no structure and empty text, and the
// earlier {"old":1} is gone.
TEST(JsonFile, BrokenFileAndBrokenTwinLoadEmptyWithoutError) {
    ScratchFolder scratch;
    WriteTestFile(scratch / "j1.json", "garbage");
    WriteTestFile(scratch / "j1.~json", "more garbage");
    TFastJSON document;
    document.Parse("{\"old\":1}");
    document.LoadFromFile(scratch / "j1.json", true, false);
    EXPECT_EQ(document.StructType(), jsNone);
    EXPECT_EQ(document.ToText(false), "");
}

TEST(JsonFile, WithoutTheBackupFlagTheBrokenFileKeepsWhatParsed) {
    ScratchFolder scratch;
    WriteTestFile(scratch / "j1.json", "{\"a\":1,\"b\":x,\"c\":3}");
    WriteTestFile(scratch / "j1.~json", "{\"twin\":true}");
    TFastJSON document;
    // With the fallback off, the twin is ignored. Parsing stops at the bad value x, and the
    // members read before it stay: {"a":1}.
    document.LoadFromFile(scratch / "j1.json", false, false);
    EXPECT_EQ(document.ToText(false), "{\"a\":1}");
    // No twin: the partial content stays as well.
    std::filesystem::remove(scratch / "j1.~json");
    // The fallback is on but there is no twin, so the partial content is kept again.
    document.LoadFromFile(scratch / "j1.json", true, false);
    EXPECT_EQ(document.ToText(false), "{\"a\":1}");
}

TEST(JsonFile, UnreadableFileLoadsItsTwin) {
    ScratchFolder scratch;
    WriteTestFile(scratch / "j1.json", "{\"main\":1}");
    WriteTestFile(scratch / "j1.~json", "{\"twin\":1}");
    TFastJSON document;
    {
        // Injects one read failure on j1.json for the duration of this scope.
        ScopedFileFaults faults(FileOp::Read, 1, "j1.json");
        document.LoadFromFile(scratch / "j1.json");
        // Exactly one fault was raised, so the main file's read did fail and the twin was used.
        EXPECT_EQ(faults.Injected(), 1);
    }
    EXPECT_EQ(document.ToText(false), "{\"twin\":1}");
}

TEST(JsonFile, SavedDocumentLoadsBackTheSame) {
    ScratchFolder scratch;
    TFastJSON document;
    // The text holds a raw \x80 byte, an escaped quote, backslash, slash and tab, a negative
    // fraction, and an empty array and object. All of these must survive a formatted save and a
    // reload.
    document.Parse("{\"Order\":[{\"Adress\":[{\"adresssmart\":\"\x80 \\\"Q\\\" \\\\ \\/ \\t\"}],\"n\":-0.5,\"e\":[],\"o\":{}}]}");
    ASSERT_TRUE(document.SaveToFile(scratch / "r.json"));
    TFastJSON loaded;
    loaded.LoadFromFile(scratch / "r.json");
    EXPECT_EQ(loaded.ToText(false), document.ToText(false));
}

}  // namespace
}  // namespace zr
