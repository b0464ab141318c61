/*
 * Sends SQL and order lists to the host and turns the answers into tables. RunQuery gets a new
 * result file name and fetches the host's DBPATH when no folder is given. It then sends the
 * ANYQUERY request built by BuildQueryRequest and loads the result file into the table only when
 * the host created it. The file is deleted afterwards on every path. RequestOrderDocuments walks
 * the table's records into a JSON request for GETJSON2 and puts the record position back before
 * sending.
 */
#include "UQueryClient.h"

#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/json/UFastJSON.h"
#include "data/table/UVirtualDataset.h"
#include "UExchangeClient.h"
#include "UHostLinkErrors.h"
#include "UHostPath.h"

namespace zr {

std::string BuildQueryRequest(const std::string& dbFolder, const std::string& sql, const std::string& resultFile) {
    // The separator is added before the expansion, so the folder reaches the host as a full path
    // ending in a backslash.
    std::string folder = ExpandUNCFileName(EnsureTrailingBackslash(dbFolder));
    return folder + kServerProcessSeparator + sql + kServerProcessSeparator + kQueryResultFormat +
           kServerProcessSeparator + resultFile;
}

void RunQuery(TVirtualDataSet& table, const std::string& sql, std::string& errorText, const std::string& dbFolder) {
    errorText.clear();
    std::string resultFile;
    try {
        resultFile = NewQueryResultFile();
        TIPCResult outcome;
        // Both calls share `outcome`. When the DBPATH call gets no answer, NoAnswer stays set, and
        // the query itself is never sent.
        std::string folder = dbFolder.empty() ? ReadIPCValueSync(kCmdDBPath, false, {}, &outcome) : dbFolder;
        std::string reply;
        // A host that received a request and never answered would only keep the next one waiting as well.
        if (!outcome.NoAnswer)
            reply = ReadIPCValueSync(kCmdAnyQuery, false, BuildQueryRequest(folder, sql, resultFile), &outcome);
        if (outcome.NoAnswer) {
            errorText = kMsgHostNoAnswer;
        } else if (FileExistsEx(resultFile)) {
            table.SetStructureText(reply, true);
            table.LoadContentFile(resultFile);
            table.First();
        } else {
            // An empty reply with no file is reported with the fixed no-answer text instead of a
            // bare prefix.
            errorText = kMsgQueryErrorPrefix + (reply.empty() ? std::string(kMsgServerNoAnswer) : reply);
        }
    } catch (const std::exception& e) {
        errorText = e.what();
    }
    // The name is empty only when NewQueryResultFile threw before giving one, so there is nothing
    // to delete.
    if (!resultFile.empty()) {
        try {
            DeleteFileRetry(resultFile);
        } catch (const std::exception&) {
            // Deleting never throws by contract; a file left behind is no reason to fail the query.
        }
    }
}

std::string RequestOrderDocuments(const std::string& sql, TVirtualDataSet& table, const std::string& dbPath,
                                  const std::string& succededFile, const std::string& targetFolder) {
    if (!table.Active()) return {};
    TFastJSON request;
    TJsonObject& root = request.RootObject();
    root.AddMember("Query", sql);
    root.AddMember("JSONFileRoot", targetFolder);
    root.AddMember("SuccededFile", succededFile);
    root.AddMember("DBPath", dbPath);
    TJsonArray& items = root.AddMember("Items").Value().AsArray();
    // The current record is saved before the walk moves the cursor. It is restored only if its
    // bookmark is still valid afterwards.
    TBookmark position = table.GetBookmark();
    for (table.First(); !table.Eof(); table.Next()) {
        TJsonObject& item = items.AddValue().AsObject();
        item.AddMember("ID", table.FieldByName("ID").AsString());
        // Every item goes out unmarked with an empty AbsoluteFile.
        item.AddMember("Succeded", false);
        item.AddMember("AbsoluteFile", "");
    }
    if (table.BookmarkValid(position)) table.GotoBookmark(position);
    return ReadIPCValueSync(kCmdGetJson2, false, request.ToText(true));
}

}  // namespace zr
