/*
 * The contents validator's dialog and the preparation of its HTML. FormCreate lays out the
 * explanation, the accuracy box and the report browser. The first showEvent posts an event, so
 * BuildReport runs only once the window is on screen; each later change of accuracy stores the
 * choice and builds the report again. BuildReport passes the grid, the job, the chosen threshold
 * and the document request to BuildContentsReport and feeds the resulting HTML through
 * ReportHtmlForImport into the browser. Link clicks in the browser go to the host as goto-order
 * messages.
 */
#include "gui/calc/UQueryContentsValidatorVisual.h"

#include "gui/common/UClosedTextBrowser.h"
#include "gui/common/UBusyCursor.h"
#include "gui/common/UFormNames.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/ULookAndFeel.h"
#include "gui/common/UQtText.h"
#include "report/render/UListingDocument.h"
#include "gui/common/UWindowMetricsQt.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "hostlink/UExchangeClient.h"
#include "shell/USettingsStore.h"
#include "text/UCodePage.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace zr {
namespace {

constexpr const char* kAccuracySetting = "sa_Levenshtein.perc";
// Posted when the window is on screen, so that it shows before the comparison starts.
const QEvent::Type kBuildReportEvent = static_cast<QEvent::Type>(QEvent::User + 1);

constexpr const char* kExplanationText =
    "<b>Dieser Programmteil kann hilfreich sein, wenn Sie kumulierenden Rechnungen erstellen.</b> "
    "<FONT color=\"#FFFFFF\" bgcolor=\"#FF0000\">Wenn Sie das <b>Standardverfahren</b> nutzen, werden Ihnen hier "
    "<b>immer</b> Fehler angezeigt.</FONT> Es wird gepr\xFC" "ft, ob die aktuellen <b>Positionen</b> jeweils auch in "
    "dem <B>vorherigen </B>Dokument enthalten sind.<br";

QFrame* Panel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    NameControl(panel, name);
    return panel;
}

}  // namespace

// Walks the HTML once, gathering text in `run` while `bold` and `colour` hold the state set by the
// last tags. Each tag flushes the run as a span with that state spelled out. For example,
// "<b>A</b>B" becomes a span of weight 700 holding "A" and one of weight 400 holding "B". Tags
// other than bold, colour and the rule are copied unchanged and keep the state.
std::string ReportHtmlForImport(std::string_view html) {
    std::string out;
    std::string run;
    bool bold = false;
    std::string colour;
    auto flush = [&] {
        if (run.empty()) return;
        out += "<span style=\"font-weight:" + std::string(bold ? "700" : "400") +
               (colour.empty() ? std::string() : "; color:" + colour) + "\">" + run + "</span>";
        run.clear();
    };
    size_t pos = 0;
    while (pos < html.size()) {
        // The table start is matched letter for letter. Without an end marker, the rest of the
        // text is copied as table.
        if (html.compare(pos, kContentsTableStart.size(), kContentsTableStart) == 0) {
            // The table keeps its own markup; what follows it starts afresh.
            size_t end = html.find(kContentsTableEnd, pos);
            end = end == std::string_view::npos ? html.size() : end + kContentsTableEnd.size();
            flush();
            out += html.substr(pos, end - pos);
            pos = end;
            bold = false;
            colour.clear();
            continue;
        }
        if (html[pos] != '<') {
            run += html[pos++];
            continue;
        }
        const size_t close = html.find('>', pos);
        // A "<" with no ">" after it makes the rest plain text of the current run.
        if (close == std::string_view::npos) {
            run += html.substr(pos);
            break;
        }
        const std::string_view tag = html.substr(pos, close + 1 - pos);
        const std::string lower = LowerCase(tag);
        pos = close + 1;
        if (lower == "<b>" || lower == "</b>") {
            flush();
            bold = lower == "<b>";
        } else if (lower.rfind("<font color=\"", 0) == 0 && lower.ends_with("/font>")) {
            flush();
            // The colour is the text between the tag's first two quotes, taken from the tag as
            // written rather than the lowered copy.
            const size_t from = tag.find('"') + 1;
            colour = std::string(tag.substr(from, tag.find('"', from) - from));
        } else if (lower == "<hr>") {
            // The explanation below the line is regular black text with its own bold words.
            flush();
            out += tag;
            bold = false;
            colour.clear();
        } else {
            flush();
            out += tag;
        }
    }
    flush();
    return out;
}

TQueryContentsValidatorVisual::TQueryContentsValidatorVisual(const TDataGrid& grid, const TBLJSONObject& job,
                                                             TOrderDocumentRequest request, QWidget* parent)
    : QDialog(parent), grid_(grid), job_(job), request_(std::move(request)) {
    FormCreate();
}

void TQueryContentsValidatorVisual::FormCreate() {
    NameControl(this, "QueryContentsValidatorVisual");
    setWindowTitle(QString::fromUtf8("Pr\xC3\xBC" "fen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(FormFont(12));
    SetFormColour(this, Qt::white);
    resize(kClientWidth, kClientHeight);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(0);

    Panel1 = Panel(this, "Panel1");
    Panel1->setFixedHeight(69);
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    HTMLabel1 = new THTMLabel(Panel1);
    NameControl(HTMLabel1, "HTMLabel1");
    HTMLabel1->setContentsMargins(6, 6, 6, 6);
    HTMLabel1->SetHtmlText(kExplanationText);
    top->addWidget(HTMLabel1, 1);

    Panel4 = Panel(Panel1, "Panel4");
    Panel4->setFixedWidth(185);
    top->addWidget(Panel4);
    GroupBox1 = new QGroupBox(QString::fromUtf8("Vergleichsgenauigkeit:"), Panel4);
    NameControl(GroupBox1, "GroupBox1");
    GroupBox1->setFont(FormFont(12, true));
    GroupBox1->setGeometry(8, 4, 173, 61);
    ComboBox1 = new QComboBox(GroupBox1);
    NameControl(ComboBox1, "ComboBox1");
    ComboBox1->setFont(FormFont(12));
    for (const char* item : kAccuracyItems) ComboBox1->addItem(QString::fromLatin1(item));
    ComboBox1->setStyleSheet("QComboBox { color: blue; }");
    ComboBox1->setGeometry(12, 24, 145, ComboBox1->sizeHint().height());
    outer->addWidget(Panel1);

    RV = new TClosedTextBrowser(this);
    NameControl(RV, "RV");
    RV->setReadOnly(true);
    RV->setOpenLinks(false);
    RV->setFrameShape(QFrame::NoFrame);
    QFont reportFont = FormFont(12);
    reportFont.setPointSize(10);
    RV->document()->setDefaultFont(reportFont);
    RV->document()->setDefaultStyleSheet("a { font-weight: bold; }");
    outer->addWidget(RV, 1);

    // The stored index is applied before the signal is connected, so restoring it neither writes
    // the setting back nor builds a report.
    ComboBox1->setCurrentIndex(AccuracyIndexOfSetting(ReadIntSetting(kAccuracySetting, 0)));
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) { ComboBox1Change(index); });
    connect(RV, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { RVJump(link); });
    SetCentrePlacement(this, true);
}

int TQueryContentsValidatorVisual::Threshold() const {
    // currentIndex is -1 when nothing is selected, and item 0 then gives the threshold.
    const int index = ComboBox1->currentIndex() < 0 ? 0 : ComboBox1->currentIndex();
    return ThresholdOfItem(FromQString(ComboBox1->itemText(index)));
}

void TQueryContentsValidatorVisual::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window shown again is neither refitted nor rebuilt.
    if (shownOnce_) return;
    shownOnce_ = true;
    FitWindowToMonitor(this);
    // The build is posted rather than called, so it runs once the show has been processed and the
    // window appears before the slow comparison.
    QApplication::postEvent(this, new QEvent(kBuildReportEvent));
}

void TQueryContentsValidatorVisual::customEvent(QEvent* event) {
    if (event->type() != kBuildReportEvent) return QDialog::customEvent(event);
    BuildReport();
    // This is set even when the build failed, so from then on every change of accuracy builds the
    // report again.
    setUp_ = true;
}

void TQueryContentsValidatorVisual::BuildReport() {
    try {
        TBusyCursor busy;
        reportHtml_ = BuildContentsReport(grid_, job_, Threshold(), request_).Html;
    } catch (const std::exception& e) {
        // On failure the message is shown, and the browser and reportHtml_ keep the previous
        // report.
        ShowMessageBox(e.what(), true);
        return;
    }
    RV->setHtml(ToQString(ReportHtmlForImport(reportHtml_)));
    BlankForeignPictures(*RV->document());
}

void TQueryContentsValidatorVisual::ComboBox1Change(int index) {
    try {
        // A setting that cannot be written is reported, but the report is still rebuilt with the
        // new accuracy.
        WriteIntSetting(kAccuracySetting, index);
    } catch (const std::exception& e) {
        ShowMessageBox(e.what(), true);
    }
    // Before the first build, a change only stores the choice; the posted event then builds with
    // whatever is selected at that point.
    if (setUp_) BuildReport();
}

void TQueryContentsValidatorVisual::RVJump(const QUrl& link) {
    WriteIPCValueASync(GotoOrderText(FromQString(link.toString())), -1, false, kCmdGotoOrder);
}

void ShowContentsValidator(const std::string& dbPath, const TDataGrid& grid, const TBLJSONObject& job, QWidget* owner) {
    // The form lives on the stack and exec blocks until the user closes it, so the grid and the
    // job outlive it as the constructor requires.
    TQueryContentsValidatorVisual form(grid, job, HostOrderDocumentRequest(dbPath), owner);
    form.exec();
}

}  // namespace zr
