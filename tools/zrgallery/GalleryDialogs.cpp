/*
 * Registers sample runs of the program's common dialogs and mini-HTML widgets. Most entries call
 * the program's own show or ask function and return nullptr once it has ended. Entries whose
 * dialog needs an owner go through OverOwner. The two mini-HTML samples return modeless widgets
 * that delete themselves on close.
 */
#include "GalleryWindows.h"

#include "gui/common/UHtmlLabel.h"
#include "gui/common/UHtmlMenu.h"
#include "gui/common/ULookAndFeel.h"
#include "gui/dialogs/UFsbBox.h"
#include "gui/dialogs/UNoteEditor.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "gui/dialogs/UTypeCaptionEdit.h"
#include "data/files/UFolders.h"
#include "data/files/UFileServices.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <string>

namespace zr::gallery {
namespace {

// Texts as the program shows them (Windows-1252 mini-HTML).
const char* const kImportantMessage = "LUID fehlt.";
const char* const kNormalMessage =
    "Die Auflistung wurde gespeichert.\r\nSie finden sie im Auftragsordner.\r\n"
    "<A href=\"help\">Mehr dazu</A>";
// The text starts with a closing bold tag and reopens bold after the break, so the tags come in
// reverse order.
const char* const kQuestion = "</b>Der Inhalt wurde ge\xE4ndert.<b><br>Jetzt speichern?";

// Thirty lines joined by CRLF with no trailing break, more than the 21 lines the plain question is
// described as showing.
std::string ThirtyLines() {
    std::string text;
    for (int line = 1; line <= 30; ++line) {
        if (line > 1) text += "\r\n";
        text += "Zeile " + std::to_string(line) + " der Datei";
    }
    return text;
}

QWidget* HtmlSamples() {
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle("Mini-HTML");
    window->setStyleSheet("background: white");
    auto* layout = new QVBoxLayout(window);
    // Each sample tests one part of the mini-HTML. The first mixes upper- and lower-case tags with
    // a named and a hex colour. The second has reversed bold tags, a break and an indent. The
    // third has a link, entities and an unknown tag. The last line is long enough to wrap. A hex
    // escape is split from a following c or f because those are hex digits and would otherwise
    // extend the escape.
    const char* const samples[] = {
        "<b>Fett</b> und normal, <FONT color=\"clRed\">rot</FONT>, <font color=\"#008000\">gr\xFCn</font>",
        "</b>Beginnt normal<b> und endet fett<br><IND x=\"20\">einger\xFC" "ckte zweite Zeile",
        "Ein <A href=\"x\">Verweis</A> &amp; Entit\xE4ten &lt;b&gt; <unbekannt>bleibt Text",
        "Eine sehr lange Zeile, die in einem schmalen Fenster umbrochen wird, damit man sieht, wie die "
        "Beschriftung ihre H\xF6he selbst bestimmt.",
    };
    for (const char* sample : samples) {
        auto* label = new THTMLabel(window);
        label->setFont(FormFont(13));
        label->SetHtmlText(sample);
        layout->addWidget(label);
    }
    auto* elided = new THTMLabel(window);
    elided->setFont(FormFont(13, true));
    // Only this label has ellipsis turned on, so its long text is cut instead of wrapping like the
    // labels above.
    elided->SetEllipsis(true);
    elided->SetHtmlText("Mit Auslassung: eine Zeile, die zu lang ist und deshalb mit drei Punkten endet, "
                        "statt umzubrechen");
    layout->addWidget(elided);
    // The stretch takes the remaining height and keeps the labels at the top of the 420 × 300
    // window.
    layout->addStretch();
    window->resize(420, 300);
    window->show();
    return window;
}

QWidget* HtmlMenuSample() {
    auto* menu = new THtmlMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->AddHtmlAction("Zeile <b>entfernen");
    menu->AddHtmlAction("Zeile <b>einf\xFCgen");
    menu->addSeparator();
    menu->AddHtmlAction("<b>G</b> Gehe zum Auftrag <font color=\"clgray\" /font>(\xF6" "ffnet Brelmo)");
    // popup places the menu at global screen coordinates and returns at once, so the menu itself
    // is the modeless window the entry returns.
    menu->popup(QPoint(40, 40));
    return menu;
}

// The windows every part of the program uses: messages, questions, notes, names, and the mini-HTML.
const TGalleryRegistrar kDialogs({
        {"message", "an important message (\"LUID fehlt.\") over its dimmed owner",
         [] { return OverOwner([](QWidget*) { ShowMessageBox(kImportantMessage, true); }); }},
        {"message-normal", "a message of three lines with a link",
         [] {
             // An empty link handler is passed so that the message's link has a callback.
             ShowMessageBox(kNormalMessage, false, [](const std::string&) {});
             return static_cast<QWidget*>(nullptr);
         }},
        {"question", "a question whose first sentence is regular",
         [] {
             AskQuestion(kQuestion, true, "Nein", "Ja");
             return static_cast<QWidget*>(nullptr);
         }},
        {"plain-message", "the plain box's message",
         [] {
             ShowPlainMessage("Die Datei konnte nicht geschrieben werden.\r\nZugriff verweigert.");
             return static_cast<QWidget*>(nullptr);
         }},
        {"plain-question", "the plain box's question with 30 lines (cut after line 21)",
         [] {
             AskPlainQuestion(ThirtyLines());
             return static_cast<QWidget*>(nullptr);
         }},
        {"notes", "the notes of a linked group, with a web address",
         [] {
             const std::string db = SampleDatabaseFolder();
             // The notes file for the group key is written first, so that ShowNotes finds it under
             // the same folder and key.
             SaveStreamRetry("Kunde m\xF6" "chte die Schlussrechnung per Post.\r\n"
                             "Pl\xE4ne: https://www.example.com/bauvorhaben/12\r\n",
                             NotesFile(db, "AB 12:3"));
             ShowNotes(db, "AB 12:3");
             return static_cast<QWidget*>(nullptr);
         }},
        {"print-name", "the print-name editor beside its owner",
         [] {
             return OverOwner([](QWidget* owner) { EditTypeName(2, "", owner); });
         }},
        {"html-label", "mini-HTML labels: weights, colours, links, wrapping, ellipsis",
         [] { return HtmlSamples(); }},
        {"html-menu", "a popup menu with mini-HTML entries", [] { return HtmlMenuSample(); }},
});

}  // namespace
}  // namespace zr::gallery
