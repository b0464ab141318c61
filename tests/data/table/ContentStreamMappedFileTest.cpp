// The read-only mapped file through which query results are loaded, its open retries, and TMemoryStream.
#include "data/table/UVirtualDataset.h"
#include "DatasetTestHelpers.h"
#include "platform/UClock.h"
#include "platform/UMappedFile.h"
#include "platform/UPlatformFiles.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace zr {
namespace {

using test::Bytes;
using test::Line;
using test::ScratchFolder;
using test::WriteTestFile;

// The stream holds the ten bytes "0123456789", so every position below can be checked against the
// digit found there.
TEST(ContentStreamMappedFile, ReadsSeeksAndRefusesWrites) {
    ScratchFolder folder;
    WriteTestFile(folder / "data", "0123456789");
    TMappedFileStream stream(folder / "data");
    EXPECT_TRUE(stream.IsMapped());
    EXPECT_EQ(stream.Size(), 10);
    char buffer[4] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // A seek from the end adds the offset to the size: 10 + (-2) = 8, so the next read of four
    // bytes only gets the last two and a further read returns 0 instead of failing.
    EXPECT_EQ(stream.Seek(-2, TSeekOrigin::End), 8);
    EXPECT_EQ(stream.Read(buffer, 4), 2u);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(stream.Read(buffer, 4), 0u);
    EXPECT_EQ(stream.Seek(3, TSeekOrigin::Beginning), 3);
    // A seek from the current position adds to it, 3 + 2 = 5, and returns the new absolute
    // position.
    EXPECT_EQ(stream.Seek(2, TSeekOrigin::Current), 5);
    // MemoryView shows the whole mapping whatever the current position is (5 here).
    EXPECT_EQ(stream.MemoryView(), "0123456789");
    // Both calls that would change the contents throw instead of being ignored, so a caller cannot
    // modify the mapped file through the stream.
    EXPECT_THROW_MSG(stream.Write("x", 1), EStreamAccessError, "TMappedFileStream is read only");
    EXPECT_THROW_MSG(stream.SetSize(0), EStreamAccessError, "TMappedFileStream is read only");
}

// A missing file leads to no exception, only an unmapped stream of size 0; five tries need four
// pauses between them, and the fake sleeper counts them, 4 × 50 = 200 ms.
TEST(ContentStreamMappedFile, AMissingFileIsTriedFiveTimesFiftyMillisecondsApart) {
    ScratchFolder folder;
    ScopedFakeSleeper sleeper;
    TMappedFileStream stream(folder / "missing");
    EXPECT_FALSE(stream.IsMapped());
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(sleeper.Calls(), 4);
    EXPECT_EQ(sleeper.TotalMs(), 200);
}

// The sleeper is shared by both blocks, so the count of four is checked only after the first
// block, before the second adds its own pauses.
TEST(ContentStreamMappedFile, AFileHeldByTheHostOpensOnALaterTry) {
    ScratchFolder folder;
    WriteTestFile(folder / "busy", "TPF0");
    ScopedFakeSleeper sleeper;
    {
        // Four injected read failures on the file named "busy" use up tries one to four, leaving
        // the last allowed try to open it.
        ScopedFileFaults faults(FileOp::Read, 4, "busy");
        TMappedFileStream stream(folder / "busy");
        EXPECT_TRUE(stream.IsMapped()) << "the fifth try succeeds";
        EXPECT_EQ(sleeper.Calls(), 4);
    }
    {
        // With five failures, one per allowed try, the retries run out and the constructor still
        // returns normally.
        ScopedFileFaults faults(FileOp::Read, 5, "busy");
        TMappedFileStream stream(folder / "busy");
        EXPECT_FALSE(stream.IsMapped()) << "five failed tries leave the stream empty";
    }
}

// An empty file, a folder and a FIFO all give a size of 0 rather than an error.
TEST(ContentStreamMappedFile, EmptyFilesAndFoldersGiveEmptyStreams) {
    ScratchFolder folder;
    WriteTestFile(folder / "empty", "");
    TMappedFileStream empty(folder / "empty");
    EXPECT_EQ(empty.Size(), 0);
    // A folder path is passed straight to the stream, which opens it without throwing.
    TMappedFileStream directory(folder.Path());
    EXPECT_EQ(directory.Size(), 0);
#ifndef _WIN32
    // A FIFO (POSIX only).
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    TMappedFileStream pipe(folder / "pipe");  // must not wait for a writer
    EXPECT_EQ(pipe.Size(), 0);
#endif
}

TEST(ContentStreamMappedFile, LoadContentFileReadsTheRecordsOfAFile) {
    ScratchFolder folder;
    // The structure text is built from field lines, here an integer ID and a NAME of size 20.
    auto table = test::MakeTable(Line("ID", 3, 0) + Line("NAME", 1, 20));
    for (int id : {4, 5, 6}) {
        table->Append();
        table->Fields(0).SetAsInteger(id);
        // The literal is split after the hex escape because 'e' is a hex digit and "\xDFe" would
        // otherwise be read as a single escape.
        table->Fields(1).SetAsString("Stra\xDF" "e " + std::to_string(id));
        table->Post();
    }
    table->SaveContentToFile(folder / "result");
    // The saved file starts with the "TPF0" signature that the reader checks first.
    EXPECT_EQ(test::ReadTestFile(folder / "result").substr(0, 4), "TPF0");

    // The second table is built from the first one's StructureText, so its fields match the saved
    // records.
    auto loaded = test::MakeTable(table->StructureText());
    // LoadContentFile returns the number of records it appended, here the three written above.
    EXPECT_EQ(loaded->LoadContentFile(folder / "result"), 3);
    loaded->Last();
    EXPECT_EQ(loaded->FieldByName("NAME").AsString(), "Stra\xDF" "e 6");

    // A missing file goes through the retry pauses, so the fake sleeper keeps this load from
    // really waiting.
    ScopedFakeSleeper sleeper;
    EXPECT_EQ(loaded->LoadContentFile(folder / "nothing here"), 0) << "a missing result file adds nothing";
    // The failed load leaves the three records already loaded in place.
    EXPECT_EQ(loaded->RecordCount(), 3);
    WriteTestFile(folder / "empty", "");
    EXPECT_EQ(loaded->LoadContentFile(folder / "empty"), 0);
}

TEST(ContentStreamMappedFile, SavingToAFileWritesTheBytesOfSaveContentWithRetries) {
    ScratchFolder folder;
    auto table = test::MakeTable(Line("ID", 3, 0) + Line("DATA", 15, 0));
    // Record i has i % 700 copies of the byte (char)i, so lengths run from 0 to 699 and the fill
    // byte keeps changing.
    for (int i = 0; i < 3000; ++i) {  // more than one write block
        table->Append();
        table->Fields(0).SetAsInteger(i);
        table->Fields(1).SetAsString(std::string(static_cast<size_t>(i % 700), static_cast<char>(i)));
        table->Post();
    }
    TMemoryStream memory;
    // SaveContent into memory gives the reference bytes that the saved files must match exactly.
    table->SaveContent(memory);
    ScopedFakeSleeper sleeper;
    {
        // Two injected create failures on "saved" make the first two create tries fail before the
        // third succeeds.
        ScopedFileFaults faults(FileOp::Create, 2, "saved");
        table->SaveContentToFile(folder / "sub/saved");
    }
    EXPECT_EQ(sleeper.Calls(), 2) << "two failed tries, 100 ms apart";
    EXPECT_EQ(sleeper.TotalMs(), 200);
    EXPECT_TRUE(test::ReadTestFile(folder / "sub/saved") == memory.Bytes());
    // A file twice the expected size is written first to check that saving truncates it rather
    // than overwriting only its start.
    WriteTestFile(folder / "longer", std::string(memory.Bytes().size() * 2, 'x'));
    table->SaveContentToFile(folder / "longer");
    EXPECT_TRUE(test::ReadTestFile(folder / "longer") == memory.Bytes()) << "an older, longer file is replaced";
}

TEST(ContentStreamMappedFile, ADamagedFileFailsWithTheReadersMessage) {
    ScratchFolder folder;
    // After a valid signature the body is damaged, and LoadContentFile passes the reader's
    // EReadError on unchanged.
    WriteTestFile(folder / "bad", "TPF0" + Bytes({1, 1, 2, 0, 8, 6, 200, 'x'}));
    auto table = test::MakeTable(Line("NAME", 1, 20));
    EXPECT_THROW_MSG(table->LoadContentFile(folder / "bad"), EReadError, "SReadError");
}

TEST(ContentStreamMemoryStream, GrowsOverwritesAndClears) {
    TMemoryStream stream;
    // Write returns the number of bytes written and moves the position to 5.
    EXPECT_EQ(stream.Write("hello", 5), 5u);
    stream.SetPosition(1);
    // Writing at position 1 overwrites two bytes in place without inserting, so the size stays 5.
    stream.Write("EL", 2);
    EXPECT_EQ(stream.Bytes(), "hELlo");
    // Seeking 2 past the end of 5 puts the position at 7, and writing there grows the stream to 8
    // with bytes 5 and 6 set to zero.
    stream.Seek(2, TSeekOrigin::End);
    stream.Write("!", 1);
    EXPECT_EQ(stream.Bytes(), std::string("hELlo\0\0!", 8)) << "writing past the end fills the gap";
    // Cutting the size to 3 pulls the position, which was 8, back to the new end.
    stream.SetSize(3);
    EXPECT_EQ(stream.Position(), 3);
    char buffer[8];
    stream.SetPosition(0);
    // A read asks for 8 bytes but gets only the 3 that remain.
    EXPECT_EQ(stream.Read(buffer, 8), 3u);
    stream.Clear();
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.Position(), 0);
    // A seek of -5 from position 0 is clamped to 0 instead of throwing.
    EXPECT_EQ(stream.Seek(-5, TSeekOrigin::Current), 0) << "never before the start";
}

}  // namespace
}  // namespace zr
