// zrwinpeer: the second process of the Windows tests, run by them through tests/support/PeerProcess.h.
//
//   zrwinpeer serve NAME [--instances N] [--answer TEXT] [--silent] [--vanish] [--hold-ms MS]
//       serves \\.\pipe\NAME until it is ended: every request frame gets one answer frame whose "DATA" is
//       TEXT (default: the request's COMMAND, a colon and its DATA); ANYQUERY writes a two-row result file
//       and answers its structure text. --silent reads requests and never answers; --vanish sends half an
//       answer and ends the process; --hold-ms holds each connection that long before reading it. With
//       --instances N (default: unlimited) the pipe is busy while N clients are connected.
//   zrwinpeer mutex IDENTITY READY UNTIL
//       claims the job mutex, writes "owned", "exists" or "failed" to READY, ends when UNTIL exists.
//   zrwinpeer hold FILE READY UNTIL
//       opens FILE without sharing, writes READY, closes it and ends when UNTIL exists.
//   zrwinpeer window CLASS READY LOG [RESULT]
//       owns the program's hidden window of CLASS, writes READY, and writes "dwData cbData data" lines to
//       LOG for every copy-data message, answering RESULT (default 1); ends when LOG's folder has a file
//       named "stop".
//   zrwinpeer parent FILE
//       writes the id of the process that started it, as the program finds it (ParentProcessId), to FILE.
// Every wait ends after 60 s, so that a test that goes wrong leaves no process behind.
#include "data/files/UFileNames.h"
#include "data/table/UVirtualDataset.h"
#include "hostlink/UExchangeClient.h"
#include "hostlink/UIPCFrame.h"
#include "platform/UInstanceLink.h"
#include "platform/UPlatformFiles.h"
#include "platform/UProcessInfo.h"
#include "platform/UStream.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr DWORD kLongestWaitMs = 60000;

bool Exists(const std::string& path) { return GetFileAttributesW(zr::Cp1252ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

void WriteText(const std::string& path, const std::string& text, bool append = false) {
    std::ofstream out(std::filesystem::path(zr::Cp1252ToWide(path)), std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    out << text;
}

// Waits until `path` exists; false after the longest wait.
bool WaitForFile(const std::string& path) {
    for (ULONGLONG start = GetTickCount64(); GetTickCount64() - start < kLongestWaitMs; Sleep(10))
        if (Exists(path)) return true;
    return false;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// The structure of every query's result: ID (integer), Name (text of 20).
constexpr const char* kQueryStructure = "\"ID\",\"3\",\"0\"\r\n\"Name\",\"1\",\"20\"\r\n";

// ANYQUERY: "folder \b SQL \b format \b result file"; whatever the SQL, two rows of a fixed table.
std::string AnswerQuery(const std::string& request) {
    const std::vector<std::string> fields = Split(request, '\b');
    if (fields.size() != 4) return "ANYQUERY erwartet vier Felder";
    auto table = zr::TVirtualDataSet::CreateFromStructure(kQueryStructure);
    const char* names[] = {"Gr\xFC\xDF" "e", "Abschlag"};
    for (int row = 0; row < 2; ++row) {
        table->Append();
        table->FieldByName("ID").SetAsInteger(row + 1);
        table->FieldByName("Name").SetAsString(names[row]);
        table->Post();
    }
    zr::TMemoryStream content;
    table->SaveContent(content);
    const std::string bytes = content.TakeBytes();
    std::ofstream out(std::filesystem::path(zr::Cp1252ToWide(fields[3])), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return table->StructureText();
}

struct TServeOptions {
    int instances = PIPE_UNLIMITED_INSTANCES;
    bool fixedAnswer = false;
    std::string answer;
    bool silent = false;
    bool vanish = false;
    int holdMs = 0;
};

void ServeConnection(zr::IPipeConnection& connection, const TServeOptions& options) {
    if (options.holdMs > 0) Sleep(static_cast<DWORD>(options.holdMs));
    for (;;) {
        zr::TMessageData request;
        zr::TPipeFailure failure;
        if (zr::ReadFrame(&connection, request, failure, true) != zr::TFrameRead::Complete) return;
        if (options.silent) continue;
        const std::string command = request.Data.ReadText(zr::kValueCommand);
        const std::string data = request.Data.ReadText(zr::kValueData);
        zr::TMessageData answer;
        std::string text = options.fixedAnswer ? options.answer
                           : command == zr::kCmdAnyQuery ? AnswerQuery(data)
                                                         : command + ":" + data;
        answer.Data.WriteText(zr::kValueData, text);
        if (options.vanish) {
            // The frame's lengths and the first half of its body, then the process is gone.
            const std::string& body = answer.Data.Bytes();
            std::string bytes(8, '\0');
            const int64_t size = static_cast<int64_t>(body.size());
            for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
            bytes += body.substr(0, body.size() / 2);
            uint32_t error = 0;
            connection.Write(bytes.data(), bytes.size(), error);
            ExitProcess(3);
        }
        if (!zr::WriteFrame(&connection, answer, failure)) return;
    }
}

int Serve(const std::vector<std::string>& args) {
    if (args.empty()) return 2;
    TServeOptions options;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--instances" && i + 1 < args.size()) options.instances = std::atoi(args[++i].c_str());
        else if (args[i] == "--answer" && i + 1 < args.size()) options.fixedAnswer = true, options.answer = args[++i];
        else if (args[i] == "--hold-ms" && i + 1 < args.size()) options.holdMs = std::atoi(args[++i].c_str());
        else if (args[i] == "--silent") options.silent = true;
        else if (args[i] == "--vanish") options.vanish = true;
        else return 2;
    }
    zr::TPipeListener listener(args[0], options.instances);
    for (;;) {
        const ULONGLONG start = GetTickCount64();
        auto connection = listener.Accept(30000, static_cast<int>(kLongestWaitMs));
        if (!connection) {
            // No client for the longest wait: the test is over. No instance to be had: try again shortly.
            if (GetTickCount64() - start >= kLongestWaitMs) return 0;
            Sleep(10);
            continue;
        }
        // Each connection is served on a thread of its own, as the host serves them: a client that holds
        // its connection does not hold the others.
        std::thread([connection = std::move(connection), &options]() mutable {
            ServeConnection(*connection, options);
            connection.reset();
        }).detach();
    }
}

int HoldMutex(const std::vector<std::string>& args) {
    if (args.size() != 3) return 2;
    zr::TJobMutex mutex({}, args[0]);
    const zr::TMutexClaim claim = mutex.Claim();
    WriteText(args[1], claim == zr::TMutexClaim::Owned ? "owned" : claim == zr::TMutexClaim::AlreadyExists ? "exists" : "failed");
    WaitForFile(args[2]);
    return 0;
}

int HoldFile(const std::vector<std::string>& args) {
    if (args.size() != 3) return 2;
    HANDLE file = CreateFileW(zr::Cp1252ToWide(args[0]).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    WriteText(args[1], file == INVALID_HANDLE_VALUE ? "failed" : "held");
    WaitForFile(args[2]);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return 0;
}

int Window(const std::vector<std::string>& args) {
    if (args.size() != 3 && args.size() != 4) return 2;
    const uint32_t result = args.size() == 4 ? static_cast<uint32_t>(std::strtoul(args[3].c_str(), nullptr, 10)) : 1;
    const std::string log = args[2];
    const std::string stop = zr::ExtractFilePath(log) + "stop";
    zr::TWindowChannel channel({}, args[0]);
    WriteText(args[1], "ready");
    const zr::TWindowChannel::THandler handler = [&](uint64_t dwData, const std::string& data) {
        WriteText(log, std::to_string(dwData) + " " + std::to_string(data.size()) + " " + data + "\n", true);
        return result;
    };
    for (ULONGLONG start = GetTickCount64(); GetTickCount64() - start < kLongestWaitMs && !Exists(stop);) {
        channel.WaitForActivity(20);
        channel.ServePending(handler);
    }
    return 0;
}

int Parent(const std::vector<std::string>& args) {
    if (args.size() != 1) return 2;
    WriteText(args[0], std::to_string(zr::ParentProcessId()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (command == "serve") return Serve(args);
        if (command == "mutex") return HoldMutex(args);
        if (command == "hold") return HoldFile(args);
        if (command == "window") return Window(args);
        if (command == "parent") return Parent(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zrwinpeer %s: %s\n", command.c_str(), e.what());
        return 1;
    }
    return 2;
}
