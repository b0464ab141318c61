// Test doubles of the final-invoice session's surroundings: a window that records what the session asks of
// it, and a host that answers from a table, in process.
#pragma once

#include "shell/UFinalInvoiceSession.h"

#include "data/table/UVirtualDataset.h"
#include "hostlink/UHostLink.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zr::test {

// Records every call of the session, one line each, "Message!" for important messages.
class TFakeUI : public TSessionUI {
public:
    std::vector<std::string> calls;
    std::vector<std::string> messages;  // "!" + text for important ones, "?" + text for questions
    std::string caption;
    int busy = 0;
    int maxBusy = 0;
    int closeRequests = 0;
    TAnswer answer = TAnswer::No;
    std::string printName;  // what the print-name editor answers
    TSearchHistory shownHistory;
    TWindowState state;
    std::vector<std::string> finderTexts;
    TFinderAdd finderAdd;  // the last finder's add
    std::unique_ptr<TVirtualDataSet> finderResult;

    void ShowMessage(const std::string& html, bool important) override {
        messages.push_back((important ? "!" : "") + html);
        calls.push_back("ShowMessage");
    }
    TAnswer AskQuestion(const std::string& html) override {
        messages.push_back("?" + html);
        return answer;
    }
    void ShowCheckReport(const std::string& html) override { calls.push_back("ShowCheckReport " + html); }
    void RequestClose() override {
        ++closeRequests;
        calls.push_back("RequestClose");
    }
    void ShowBusy() override { maxBusy = std::max(maxBusy, ++busy); }
    void HideBusy() override { --busy; }
    void BringToFront(bool flash) override {
        if (flash) calls.push_back("Flash");
        calls.push_back("BringToFront");
    }
    void FocusGrid() override { calls.push_back("FocusGrid"); }
    void SetEditable(bool editable) override { calls.push_back(editable ? "Editable" : "ReadOnly"); }
    void SetCaption(const std::string& text) override { caption = text; }
    void SetStatusInfo(const std::string& html) override { calls.push_back("Status " + html); }
    void ShowSearchHistory(const TSearchHistory& history) override {
        shownHistory = history;
        calls.push_back("SearchHistory");
    }
    void SetTypeNameChange(bool checked) override { calls.push_back(checked ? "TypeNameChange" : "NoTypeNameChange"); }
    void ShowOutputPreview(const std::string& file) override { calls.push_back("Preview " + file); }
    void SetBannerMismatch(const std::string& html) override { calls.push_back("Mismatch " + html); }
    void ShowBanner(bool now) override { calls.push_back(now ? "ShowBannerNow" : "SlideInBanner"); }
    bool ShowHelpWindow(const std::string&) override {
        calls.push_back("Help");
        return true;
    }
    void BringHelpToFront() override { calls.push_back("HelpToFront"); }
    void ShowFinder(std::unique_ptr<TVirtualDataSet> result, const std::string& text, TFinderAdd add) override {
        finderTexts.push_back(text);
        finderResult = std::move(result);
        finderAdd = std::move(add);
    }
    void PlayRowSound(int outcome) override { calls.push_back("Sound " + std::to_string(outcome)); }
    std::string AskPrintName(const std::string& name, int items, bool duringTransfer) override {
        calls.push_back("ChangePrintName " + name + " " + std::to_string(items) + (duringTransfer ? " transfer" : ""));
        return printName;
    }
    void OpenScriptEditor(const std::string&, int col, int row) override {
        calls.push_back("ScriptEditor " + std::to_string(col) + "," + std::to_string(row));
    }
    TWindowState WindowState() const override { return state; }

    bool Called(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

// A host answering each command from a table ("" for a command it does not know), recording every
// request ("COMMAND data" for writes, "async COMMAND data" for requests whose answer is not read), and
// running the statements through `queries` (none: every statement fails).
class TTableHost : public THostLink {
public:
    std::map<std::string, std::string> answers;
    std::vector<std::string> requests;
    std::function<std::unique_ptr<TQueryRunner>(const std::string& dbPath)> queries;

    std::string Read(const std::string& command) override {
        requests.push_back(command);
        return Answer(command);
    }
    // A command missing from the table is one the host gives no answer to.
    std::optional<std::string> ReadAnswer(const std::string& command) override {
        requests.push_back(command);
        if (answers.count(command) == 0) return std::nullopt;
        return Answer(command);
    }
    std::string Write(const std::string& command, const std::string& data) override {
        requests.push_back(command + " " + data);
        return Answer(command);
    }
    void WriteAsync(const std::string& command, const std::string& data) override {
        requests.push_back("async " + command + " " + data);
    }
    void SelectHostOf(const std::string& dbPath) override { requests.push_back("select " + dbPath); }
    std::unique_ptr<TQueryRunner> Queries(const std::string& dbPath) override;

    bool Requested(const std::string& request) const {
        return std::find(requests.begin(), requests.end(), request) != requests.end();
    }

private:
    std::string Answer(const std::string& command) {
        auto found = answers.find(command);
        return found != answers.end() ? found->second : std::string();
    }
};

// Fails every statement: a host whose query service is gone.
class TNoQueries : public TQueryRunner {
public:
    std::string Run(const std::string&, TVirtualDataSet&) override { return "Abfrage abgelehnt"; }
};

inline std::unique_ptr<TQueryRunner> TTableHost::Queries(const std::string& dbPath) {
    if (queries) return queries(dbPath);
    return std::make_unique<TNoQueries>();
}

}  // namespace zr::test
