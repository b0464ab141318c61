#include "report/UScriptHost.h"

#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "platform/UPlatformFiles.h"
#include "report/UReportMessages.h"
#include "script/UScriptEngine.h"
#include "script/UScriptStdClasses.h"
#include "text/UFormatSettings.h"
#include "text/UTextUtils.h"

#include <algorithm>

namespace zr {

std::string CompileErrorText(const std::string& script, int col, int row, const std::string& message) {
    const std::vector<std::string> lines = SplitLines(script);
    const int first = std::max(1, row - reportmsg::kLinesBeforeError);
    const int last = std::min(static_cast<int>(lines.size()), row + reportmsg::kLinesAfterError);
    std::string around;
    for (int i = first; i <= last; ++i) {
        if (i > first) around += "\r\n";
        around += lines[static_cast<size_t>(i - 1)];
    }
    return std::string(reportmsg::kCompileErrorStart) + std::to_string(col) + reportmsg::kCompileErrorRow +
           std::to_string(row) + "\r\n" + std::string(Trim(around)) + " " + message;
}

std::string CompileErrorCodeEntry(const std::string& message, const std::string& script) {
    return message + reportmsg::kCompileErrorCode + ShortenText(script, reportmsg::kCompileErrorCodeLength);
}

std::string RuntimeErrorText(const std::string& message, const std::string& script) {
    return message + reportmsg::kRuntimeErrorCode + script;
}

void RunScript(const std::string& script, TScriptRunRecord& record, std::vector<std::string>& errors,
               TScriptErrorPos& pos, const TScriptPrepare& prepare) {
    // A template may change the decimal separator (scripts can reach the format settings through the
    // library); the program's own formatting after the run must not inherit that.
    ScopedFormatSettings keepFormats;
    // A file a template saves is replaced whole, like every file the program writes: a crash mid-write
    // leaves the old one.
    SetScriptFileWriter([](const std::string& path, const std::string& bytes) {
        // A folder that is not there is an error, as it always was, not one to be made.
        if (!FolderExistsEx(ExtractFilePath(path))) return false;
        try {
            SaveStreamRetry(bytes, path);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    });
    // A file a template reads goes through the checks of every input: a regular file only, opened without
    // waiting (a FIFO or a device would hold the run beyond its limits), read in pieces that the run counts
    // against its memory and between which it asks for "Abbrechen" and its time limit.
    SetScriptFileReader([](const std::string& path, const std::function<bool(std::string_view)>& take) {
        const TNativeFile file = TNativeFile::OpenForReading(path);
        if (!file.IsOpen()) return false;
        constexpr size_t kPiece = 1 << 20;
        std::string piece(kPiece, '\0');
        for (int64_t offset = 0;;) {
            const int64_t got = file.ReadAt(piece.data(), kPiece, offset);
            if (got < 0) return false;
            if (got == 0) return true;
            if (!take(std::string_view(piece.data(), static_cast<size_t>(got)))) return true;
            offset += got;
        }
    });
    TScriptEngine engine;
    engine.SetCancelFlag(record.stop.cancel);
    engine.SetTimeLimit(record.stop.timeLimit);
    engine.SetPollHook(record.stop.poll);
    if (prepare) prepare(engine);
    for (const auto& cls : record.classes) {
        TScriptClass& registered = engine.RegisterClass(cls.name, cls.parentName);
        if (cls.define) cls.define(registered);
    }
    for (const auto& variable : record.variables) engine.DeclareVariable(variable.name, variable.typeName, variable.value);
    for (const auto& object : record.objects) engine.RegisterObject(object.name, object.object, object.className);

    record.errorText.clear();
    record.errorCol = record.errorRow = 0;
    record.runError = {};
    const TScriptError compileError = engine.Compile(script, record.fileName);
    if (compileError) {
        record.errorText = CompileErrorText(script, compileError.col, compileError.row, compileError.message);
        record.errorCol = compileError.col;
        record.errorRow = compileError.row;
    } else {
        record.runError = engine.Run();
        if (record.runError) record.errorText = RuntimeErrorText(record.runError.message, script);
    }

    if (!record.errorText.empty()) errors.push_back(record.errorText);
    if (!compileError) {
        for (auto& variable : record.variables) variable.value = engine.GetVariable(variable.name);
    } else {
        errors.push_back(CompileErrorCodeEntry(compileError.message, script));
        pos.col = compileError.col;
        pos.row = compileError.row;
    }
}

}  // namespace zr
