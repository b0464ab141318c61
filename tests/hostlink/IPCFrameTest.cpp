/*
 * Checks frame writing and reading against an in-memory connection, with no sockets involved.
 * TScriptedConnection records each write and serves reads from a fixed byte string. It can hand
 * out only a few bytes per read, or report more-data after each read. AnswerFrame builds raw
 * frames as an 8-byte ID length, the ID, an 8-byte body length and the body. The tests cover how
 * writes are split, how many bytes each read asks for, and which text and code each failing field
 * reports. They also cover how client and server modes read a negative ID length, and the end
 * mark.
 */
#include "HostLinkTestSupport.h"

#include "hostlink/UExchangeClient.h"
#include "hostlink/UHostLinkErrors.h"
#include "hostlink/UIPCFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zr {
namespace {

using test::Int64Bytes;

// An in-memory connection: records every write and serves reads from a script of bytes, handing out at
// most `pieceLimit` bytes per read, and records how many bytes each read asked for.
class TScriptedConnection : public IPipeConnection {
public:
    explicit TScriptedConnection(std::string input = {}, size_t pieceLimit = SIZE_MAX)
        : input_(std::move(input)), pieceLimit_(pieceLimit) {}

    bool Write(const void* data, size_t size, uint32_t& error) override {
        if (failWrites_) {
            error = kPipeErrBrokenPipe;
            return false;
        }
        writes.emplace_back(static_cast<const char*>(data), size);
        return true;
    }

    bool Read(void* data, size_t size, size_t& got, uint32_t& error) override {
        asked.push_back(size);
        // got is the smallest of the request, the piece limit and what is left. For example,
        // asking 8 with a limit of 3 and 20 bytes left gives 3.
        got = std::min({size, pieceLimit_, input_.size() - position_});
        // Running out of script bytes looks like a broken pipe, which is how the cut-short frames
        // fail.
        if (got == 0) {
            error = kPipeErrBrokenPipe;
            return false;
        }
        std::copy_n(input_.data() + position_, got, static_cast<char*>(data));
        position_ += got;
        // The bytes are delivered and counted, but the call still returns false with more-data, as
        // a message-mode read would.
        if (moreDataOnEveryRead) {
            error = kPipeErrMoreData;
            return false;
        }
        return true;
    }

    void FailWrites() { failWrites_ = true; }
    size_t Unread() const { return input_.size() - position_; }

    std::vector<std::string> writes;
    std::vector<size_t> asked;
    bool moreDataOnEveryRead = false;

private:
    std::string input_;
    size_t pieceLimit_;
    size_t position_ = 0;
    bool failWrites_ = false;
};

std::string AnswerFrame(const std::string& id, const std::string& body) {
    // For example, ID "ab" and body "xyz" give 02 and seven 00, "ab", 03 and seven 00, then "xyz":
    // 21 bytes in all.
    return Int64Bytes(static_cast<int64_t>(id.size())) + id + Int64Bytes(static_cast<int64_t>(body.size())) + body;
}

std::string DataBody(const std::string& text) {
    TStreamStorage body;
    body.WriteText(kValueData, text);
    return body.Bytes();
}

TEST(IPCFrame, ARequestIsIdThenSizeThenTheBodyInPiecesOf65536) {
    struct Case {
        size_t bodySize;
        std::vector<size_t> pieces;
    } cases[] = {{0, {}}, {1, {1}}, {65536, {65536}}, {65537, {65536, 1}}, {3 * 65536 + 5, {65536, 65536, 65536, 5}}};
    for (const Case& c : cases) {
        TMessageData request;
        request.Data.Assign(std::string(c.bodySize, 'b'));
        TScriptedConnection connection;
        TPipeFailure failure;
        ASSERT_TRUE(WriteFrame(&connection, request, failure)) << c.bodySize;
        // The two header writes are the ID with its length and the body size; the body pieces
        // follow them.
        ASSERT_EQ(connection.writes.size(), 2 + c.pieces.size()) << c.bodySize;
        EXPECT_EQ(connection.writes[0], Int64Bytes(0)) << "ID length and the (empty) ID in one write";
        EXPECT_EQ(connection.writes[1], Int64Bytes(static_cast<int64_t>(c.bodySize)));
        for (size_t i = 0; i < c.pieces.size(); ++i) EXPECT_EQ(connection.writes[2 + i].size(), c.pieces[i]) << c.bodySize;
    }
}

TEST(IPCFrame, TheIdAndItsLengthGoInOneWrite) {
    TMessageData request;
    request.ID = "abc";
    TScriptedConnection connection;
    TPipeFailure failure;
    ASSERT_TRUE(WriteFrame(&connection, request, failure));
    EXPECT_EQ(connection.writes[0], Int64Bytes(3) + "abc");
}

TEST(IPCFrame, EachFailedWriteHasItsOwnText) {
    TMessageData request;
    request.Data.WriteText("DATA", "x");
    TPipeFailure failure;
    // A null connection fails at the first write with the invalid-handle code, without any write
    // being tried.
    EXPECT_FALSE(WriteFrame(nullptr, request, failure));
    EXPECT_EQ(failure.text, kMsgWriteId);
    EXPECT_EQ(failure.code, kPipeErrInvalidHandle);

    TScriptedConnection broken;
    broken.FailWrites();
    EXPECT_FALSE(WriteFrame(&broken, request, failure));
    EXPECT_EQ(failure.text, "WriteFile failed while writing message ID");
    // The code comes from the connection's own failed write.
    EXPECT_EQ(failure.code, kPipeErrBrokenPipe);
}

TEST(IPCFrame, AnAnswerIdIsReadAndTheBodyStillReads) {
    TScriptedConnection connection(AnswerFrame("some-id", DataBody("C:\\Daten\\")));
    TMessageData answer;
    TPipeFailure failure;
    ASSERT_EQ(ReadFrame(&connection, answer, failure), TFrameRead::Complete);
    EXPECT_EQ(answer.ID, "some-id");
    EXPECT_EQ(answer.Data.ReadText(kValueData), "C:\\Daten\\");
}

TEST(IPCFrame, AnEmptyBodyIsAValidAnswerWithEmptyData) {
    TScriptedConnection connection(AnswerFrame("", ""));
    TMessageData answer;
    TPipeFailure failure;
    ASSERT_EQ(ReadFrame(&connection, answer, failure), TFrameRead::Complete);
    EXPECT_EQ(answer.Data.ReadText(kValueData), "");
}

TEST(IPCFrame, OnlyTheMissingBodyBytesAreAskedFor) {
    std::string body(65536 + 100, 'x');
    // The peer sends more than it announced: those bytes must stay unread.
    TScriptedConnection connection(AnswerFrame("", body) + "surplus");
    TMessageData answer;
    TPipeFailure failure;
    ASSERT_EQ(ReadFrame(&connection, answer, failure), TFrameRead::Complete);
    EXPECT_EQ(answer.Data.Size(), body.size());
    EXPECT_EQ(connection.Unread(), 7u);
    // The two 8s are the length fields; the empty ID needs no read. The body is asked for in reads
    // of at most 65536, and the last asks for exactly the 100 still missing, so the 7 surplus
    // bytes remain.
    EXPECT_EQ(connection.asked, (std::vector<size_t>{8, 8, 65536, 100}));
}

TEST(IPCFrame, PiecesOfAnyLengthAddUpToTheFrame) {
    // A pipe may hand the bytes over a few at a time, also inside the length fields.
    TScriptedConnection connection(AnswerFrame("id", DataBody("Hallo")), 3);
    TMessageData answer;
    TPipeFailure failure;
    ASSERT_EQ(ReadFrame(&connection, answer, failure), TFrameRead::Complete);
    EXPECT_EQ(answer.Data.ReadText(kValueData), "Hallo");
}

TEST(IPCFrame, MoreDataFromAMessageModeReadCountsAsSuccess) {
    TScriptedConnection connection(AnswerFrame("id", DataBody("Hallo")));
    connection.moreDataOnEveryRead = true;
    TMessageData answer;
    TPipeFailure failure;
    ASSERT_EQ(ReadFrame(&connection, answer, failure), TFrameRead::Complete);
    EXPECT_EQ(answer.Data.ReadText(kValueData), "Hallo");
}

TEST(IPCFrame, BrokenAndRefusedAnswersReportTheReadThatFailed) {
    const std::string body = DataBody("Hallo");
    // Each failure names the field being read. Data that ends too early gives a broken pipe;
    // lengths that are negative or over kMaxFrameLength give invalid data before anything is read
    // for them.
    struct Case {
        const char* what;
        std::string bytes;
        const char* text;
        uint32_t code;
    } cases[] = {
        {"nothing at all", "", kMsgReadIdLength, kPipeErrBrokenPipe},
        {"short ID length", std::string(5, '\0'), kMsgReadIdLength, kPipeErrBrokenPipe},
        {"ID cut short", Int64Bytes(10) + "abc", kMsgReadId, kPipeErrBrokenPipe},
        {"no body length", Int64Bytes(0), kMsgReadDataSize, kPipeErrBrokenPipe},
        {"body cut short", Int64Bytes(0) + Int64Bytes(100) + "abc", kMsgReadData, kPipeErrBrokenPipe},
        {"negative body length", Int64Bytes(0) + Int64Bytes(-5), kMsgReadDataSize, kPipeErrInvalidData},
        {"body length over 256 MiB", Int64Bytes(0) + Int64Bytes(kMaxFrameLength + 1), kMsgReadDataSize,
         kPipeErrInvalidData},
        {"absurd body length", Int64Bytes(0) + Int64Bytes(INT64_MAX), kMsgReadDataSize, kPipeErrInvalidData},
        {"ID length over 256 MiB", Int64Bytes(kMaxFrameLength + 1), kMsgReadIdLength, kPipeErrInvalidData},
    };
    for (const Case& c : cases) {
        TScriptedConnection connection(c.bytes);
        TMessageData answer;
        TPipeFailure failure;
        EXPECT_EQ(ReadFrame(&connection, answer, failure), TFrameRead::Failed) << c.what;
        EXPECT_EQ(failure.text, c.text) << c.what;
        EXPECT_EQ(failure.code, c.code) << c.what;
    }
}

TEST(IPCFrame, ANegativeIdLengthMeansNoIdForTheClientAndTheEndForTheServer) {
    // The frame is an ID length of -1 followed by a body length of 0.
    std::string bytes = Int64Bytes(-1) + Int64Bytes(0);
    TMessageData message;
    TPipeFailure failure;
    TScriptedConnection client(bytes);
    // In client mode -1 means no ID, and reading goes on to the empty body.
    EXPECT_EQ(ReadFrame(&client, message, failure), TFrameRead::Complete);
    TScriptedConnection server(bytes);
    // In server mode the same -1 is the end mark, and the body length is never read.
    EXPECT_EQ(ReadFrame(&server, message, failure, true), TFrameRead::EndOfConnection);
}

TEST(IPCFrame, TheEndOfConnectionMarkIsEightBytesOfFF) {
    TScriptedConnection connection;
    WriteEndOfConnection(&connection);
    ASSERT_EQ(connection.writes.size(), 1u);
    EXPECT_EQ(connection.writes[0], std::string(8, '\xFF'));
    WriteEndOfConnection(nullptr);  // no connection: nothing happens
}

}  // namespace
}  // namespace zr
