/*
 * Registers the report layout's windows after writing their sample files into the private sample
 * database. The converter gets four minimal layout pairs, the preview gets a listing document
 * built from an HTML listing, and the script editors get the default template. Windows that need
 * an owner run over one through OverOwner; the others are built here and returned modeless.
 */
#include "GalleryWindows.h"

#include "data/files/UFileServices.h"
#include "gui/common/ULookAndFeel.h"
#include "gui/report/UHlp.h"
#include "gui/report/UOutputPreview.h"
#include "gui/report/UScriptEditor.h"
#include "gui/report/USLConverter.h"
#include "report/UTemplateFiles.h"
#include "report/render/UListingDocument.h"

#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace zr::gallery {
namespace {

// A listing as the default template renders it, shortened to two invoices.
const char* const kSampleListing =
    "<html><body>Auflistung der Zahlungen:<br><font size=\"2\" face=\"Tahoma\" color=\"#000000\"><div>"
    "<table width=\"100%\" border=\"0\" cellspacing=\"0\"><tr><td>Nummer</td><td>Datum</td>"
    "<td align=\"right\"><b>Netto</b></td><td align=\"right\"><b>Steuer</b></td><td align=\"right\"><b>%</b></td>"
    "<td align=\"right\"><b>Brutto</b></td></tr>"
    "<tr><td>RE-2024-0001</td><td>01.03.2024</td><td align=\"right\">11.500,00</td>"
    "<td align=\"right\">2.185,00</td><td align=\"right\">19,00</td><td align=\"right\"><b>13.685,00</b></td></tr>"
    "<tr><td>RE-2024-0002</td><td>02.04.2024</td><td align=\"right\">9.800,00</td>"
    "<td align=\"right\">1.862,00</td><td align=\"right\">19,00</td><td align=\"right\"><b>11.662,00</b></td></tr>"
    "<tr><td colspan=\"2\">Summe Zahlungen</td><td align=\"right\"><b>21.300,00</b></td>"
    "<td align=\"right\"><b>4.047,00</b></td><td align=\"right\">19,00</td>"
    "<td align=\"right\"><b>25.347,00</b></td></tr></table></div></font></body></html>";

QWidget* ConverterSample() {
    const std::string db = SampleDatabaseFolder();
    // Each name gets a .da1 holding an empty report object and a .da2 of 50 line breaks, all
    // written before the converter is shown on the same folder.
    for (const char* name : {"Rechnung_mit_Logo", "abschlag", "Lieferschein", "endrechnung_automatisch_erstellt"}) {
        SaveStreamRetry("object ppReport1: TppReport\r\nend\r\n", db + name + "_superlayout.da1");
        SaveStreamRetry(std::string(50, '\n'), db + name + "_superlayout.da2");
    }
    return OverOwner([db](QWidget* owner) { ShowLayoutConverter(db, owner); });
}

QWidget* PreviewSample() {
    const std::string file = SampleDatabaseFolder() + "v1.rvf";
    // The listing is rendered with Tahoma at size 8 and saved as v1.rvf before the preview is
    // asked to show that file.
    SaveListingDocument(*BuildListingDocument(kSampleListing, "Tahoma", 8), file);
    auto* owner = new QMainWindow;
    owner->setAttribute(Qt::WA_DeleteOnClose);
    owner->setWindowTitle("Schlussrechnung");
    auto* gridArea = new QWidget(owner);
    auto* layout = new QVBoxLayout(gridArea);
    auto* grid = new QLabel("Rechnungsliste", gridArea);
    grid->setFont(FormFont(16, true));
    grid->setAlignment(Qt::AlignCenter);
    // The label gets stretch 1, so it takes the spare height and the panel below keeps only the
    // height it needs.
    layout->addWidget(grid, 1);
    auto* panel = new QWidget(gridArea);
    layout->addWidget(panel);
    owner->setCentralWidget(gridArea);
    owner->resize(900, 560);
    // ShowOutputPreview is given the empty panel, so the preview appears below the label inside
    // the owner.
    ShowOutputPreview(file, panel);
    owner->show();
    return owner;
}

// The report layout's windows, and the help window that leads to them.
const TGalleryRegistrar kLayout({
        {"layout-converter", "the conversion window \"Neu\" with three customer layouts",
         [] { return ConverterSample(); }},
        {"help", "the help window \"Bitte lesen!\" beside its owner",
         [] { return OverOwner([](QWidget* owner) { ShowHelpWindow(owner, SampleDatabaseFolder()); }); }},
        {"script-editor", "the script editor on the default template, the caret at column 5 of row 12",
         [] { return OverOwner([](QWidget* owner) { OpenScriptEditor(owner, SampleDatabaseFolder(), 5, 12); }); }},
        {"script-completion", "the script editor's completion menu \"Auswahl\" at the caret",
         [] {
             const std::string db = SampleDatabaseFolder();
             // The template is read for the sample folder before the editor is built and loads the
             // user template file from that same folder.
             ReadTemplate(db, nullptr);
             auto* editor = new TScriptEditor(db);
             editor->setAttribute(Qt::WA_DeleteOnClose);
             editor->LoadFile(UserTemplateFile(db));
             editor->SetCaret(3, 14);
             editor->show();
             // The delay lets the editor show and lay out first. With the editor as context, the
             // call is dropped if the editor is closed and deleted within 200 ms.
             QTimer::singleShot(200, editor, [editor] { editor->ShowCompletion(); });
             return static_cast<QWidget*>(editor);
         }},
        {"output-preview", "the preview of the last listing below the grid area", [] { return PreviewSample(); }},
});

}  // namespace
}  // namespace zr::gallery
