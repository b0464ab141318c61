/*
 * Builds the modeless help window, which shows the shipped help document in a read-only browser
 * and turns two link targets into commands. ShowHelpWindow runs ReadTemplate before any window
 * exists, so its exceptions reach the caller. It then creates the window, offsets and places it
 * beside the main window, loads the document and brings it to the front. Link clicks go to
 * RichViewEdit1Jump, which maps the target through LinkCommand; "template" checks the template
 * again and then calls the shared opener if one was set, else the script editor.
 */
#include "gui/report/UHlp.h"

#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "gui/common/UFormNames.h"
#include "gui/common/ULookAndFeel.h"
#include "gui/common/UWindowMetricsQt.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "gui/report/UScriptEditor.h"
#include "gui/report/USLConverter.h"
#include "report/UTemplateFiles.h"

#include <QPalette>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace zr {

namespace {

// A function-local static, created on first use and shared by every help window. It stays empty
// until SetTemplateOpener fills it, and an empty opener makes the "template" link fall back to the
// script editor.
THlpFrm::TTemplateOpener& TemplateOpener() {
    static THlpFrm::TTemplateOpener opener;
    return opener;
}

// The text styles of the help document: "Normal text" (p), "Heading" (h1), "Subheading" (h2, h3), "Keywords"
// (.kw) and the jumps (a), all in Arial.
const char* const kHelpStyles =
    "body { font-family: Arial; font-size: 10pt; color: black; }"
    "h1 { font-family: Arial; font-size: 14pt; font-weight: bold; color: blue; }"
    "h2 { font-family: Arial; font-size: 12pt; font-weight: bold; color: navy; }"
    "h3 { font-family: Arial; font-size: 10pt; font-weight: bold; color: navy; }"
    ".kw { font-family: Arial; font-style: italic; color: maroon; }"
    "a { font-family: Arial; color: green; text-decoration: underline; }";

}  // namespace

THlpFrm::THlpFrm(std::string dbPath, QWidget* owner) : QDialog(owner), dbPath_(std::move(dbPath)) {
    // The window deletes itself when closed, so the pointer ShowHelpWindow returns must not be
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // Only the system menu: no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Bitte lesen!"));
    setFont(FormFont(11));
    SetFormColour(this, Qt::white);
    NameControl(this, "HlpFrm");

    RichViewEdit1 = new QTextBrowser(this);
    NameControl(RichViewEdit1, "RichViewEdit1");
    RichViewEdit1->setReadOnly(true);
    // With navigation off, a click only emits anchorClicked; the browser does not try to load
    // "template" or "convertsuper" as a document.
    RichViewEdit1->setOpenLinks(false);
    RichViewEdit1->setFrameShape(QFrame::NoFrame);
    // Set before any HTML is loaded, because the default style sheet only applies to HTML inserted
    // afterwards.
    RichViewEdit1->document()->setDefaultStyleSheet(QString::fromLatin1(kHelpStyles));
    RichViewEdit1->document()->setDocumentMargin(12);
    connect(RichViewEdit1, &QTextBrowser::anchorClicked, this, &THlpFrm::RichViewEdit1Jump);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RichViewEdit1);

    setMinimumWidth(kMinWidth);
    resize(kClientWidth, kClientHeight);
}

void THlpFrm::LoadDocument(const std::string& file) {
    // Cleared first, so a failed read leaves an empty view rather than an earlier document.
    RichViewEdit1->clear();
    try {
        RichViewEdit1->setHtml(QString::fromUtf8(ReadFileBytes(file)));
    } catch (const std::exception&) {
        // Without the document the window still opens: its commands are reached from the main window too.
    }
}

void THlpFrm::SetTemplateOpener(TTemplateOpener opener) { TemplateOpener() = std::move(opener); }

// Whole, case-sensitive comparison: "Template" or "template#top" give None.
THlpFrm::TLinkCommand THlpFrm::LinkCommand(const QString& target) {
    if (target == QLatin1String("template")) return TLinkCommand::Template;
    if (target == QLatin1String("convertsuper")) return TLinkCommand::ConvertSuper;
    return TLinkCommand::None;
}

void THlpFrm::RichViewEdit1Jump(const QUrl& link) {
    switch (LinkCommand(link.toString())) {
        case TLinkCommand::Template:
            try {
                // Checked again on each click, since the files may have gone since the window
                // opened; a failure shows its message and nothing opens.
                ReadTemplate(dbPath_, nullptr);
            } catch (const std::exception& e) {
                ShowMessageBox(e.what(), true);
                break;
            }
            // A set opener replaces the script editor entirely; the editor is not opened as well.
            if (TemplateOpener()) {
                TemplateOpener()(this, dbPath_);
                break;
            }
            try {
                OpenScriptEditor(this, dbPath_, 0, 0);
            } catch (const std::exception& e) {
                ShowMessageBox(e.what(), true);
            }
            break;
        case TLinkCommand::ConvertSuper:
            ShowLayoutConverter(dbPath_, this);
            break;
        case TLinkCommand::None:
            break;
    }
}

std::string HelpDocumentFile() { return ShippedFilesFolder() + "zr.rvf"; }

THlpFrm* ShowHelpWindow(QWidget* mainWindow, const std::string& dbPath) {
    ReadTemplate(dbPath, nullptr);
    auto* window = new THlpFrm(dbPath, mainWindow);
    if (mainWindow) {
        // Measured from the outer frame: a main window whose frame starts at (100, 50) puts the
        // help window at (120, 70) before PlaceBesideOwner may move it.
        const QPoint corner = mainWindow->frameGeometry().topLeft();
        window->move(corner + QPoint(THlpFrm::kOwnerOffset, THlpFrm::kOwnerOffset));
    }
    // Beside the window where the monitor leaves room, so that the list, its sum and "Übernehmen" stay in
    // sight while the user reads; never reaching past the monitor.
    PlaceBesideOwner(window, mainWindow);
    window->LoadDocument(HelpDocumentFile());
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace zr
