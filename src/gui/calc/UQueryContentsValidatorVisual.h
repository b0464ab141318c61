// The contents validator's window ("Prüfen"): explains what is compared, lets the user choose the
// accuracy and shows the report; its links make the host open the named document.
#pragma once

#include "calc/UContentsValidator.h"

#include <QDialog>

#include <string>
#include <string_view>

class QComboBox;
class QFrame;
class QGroupBox;
class QTextBrowser;
class QUrl;

namespace zr {

class TBLJSONObject;
class TDataGrid;
class THTMLabel;

class TQueryContentsValidatorVisual : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 739;
    static constexpr int kClientHeight = 514;

    // The grid and the job must outlive the window; `request` fetches the documents (the host's query
    // service in the program).
    TQueryContentsValidatorVisual(const TDataGrid& grid, const TBLJSONObject& job, TOrderDocumentRequest request,
                                  QWidget* parent = nullptr);

    // The threshold of the selected accuracy (item 0 when none is selected).
    int Threshold() const;
    // Builds the report and shows it in RV; errors of the run are shown in the message window.
    void BuildReport();
    // The HTML last imported into RV (Windows-1252), for tests.
    const std::string& ReportHtml() const { return reportHtml_; }

    QFrame* Panel1 = nullptr;
    THTMLabel* HTMLabel1 = nullptr;
    QFrame* Panel4 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QTextBrowser* RV = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    // Asks the host to open the order; does not wait for its answer.
    virtual void RVJump(const QUrl& link);
    void ComboBox1Change(int index);

private:
    void FormCreate();

    const TDataGrid& grid_;
    const TBLJSONObject& job_;
    TOrderDocumentRequest request_;
    std::string reportHtml_;
    bool shownOnce_ = false;
    bool setUp_ = false;
};

// The report as Qt's rich-text import should read it. The report's bold tags and its colour tags
// (<font color="red" /font>) switch the weight and colour of what follows, whatever they are nested in;
// Qt would nest them instead (a colour tag as an empty element, a "</b>" closing the colour opened inside),
// so the text around the table becomes runs with their weight and colour spelled out. The table is kept
// as it is, and the weight and colour start afresh after it and at the explanation's rule.
std::string ReportHtmlForImport(std::string_view html);

// Shows the validator for the database folder, the final-invoice grid and the job, modally, over `owner`.
void ShowContentsValidator(const std::string& dbPath, const TDataGrid& grid, const TBLJSONObject& job,
                           QWidget* owner = nullptr);

}  // namespace zr
