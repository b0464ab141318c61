/*
 * Builds the host's report designer text for a layout and a matching script list, then stores them
 * for the demo in two places. The main layout goes into Setup row 31 as plain text and its scripts
 * into row 32 as a zlib-deflated blob. The named layouts are written as file pairs from the same
 * two builders, uncompressed. The event names in the layout text (ppLabelTitelOnPrint,
 * ppVariableSummeOnCalc) must match the procedure names in the script list for the pair to fit
 * together.
 */
#include "DemoLayouts.h"

#include "calc/UBlobContents.h"
#include "data/files/UFileServices.h"
#include "report/ULayoutInstall.h"
#include "report/UScriptList.h"
#include "text/UTextUtils.h"

#include <vector>

namespace hostsim {
namespace {

// A designer text of the host's form; `sumSection` false leaves out the sum section's markers, as a
// delivery note's layout would.
std::string LayoutText(const std::string& title, bool sumSection) {
    // The title appears twice, as the document name and as the label's caption.
    std::string text =
        "object ppReport1: TppReport\r\n"
        "  PrinterSetup.DocumentName = '" + title + "'\r\n"
        "  PrinterSetup.PaperName = 'A4'\r\n"
        "  Units = utMillimeters\r\n"
        "  object ppHeaderBand1: TppHeaderBand\r\n"
        "    mmHeight = 40000\r\n"
        "    object ppLabelTitel: TppLabel\r\n"
        "      Caption = '" + title + "'\r\n"
        "      OnPrint = ppLabelTitelOnPrint\r\n"
        "    end\r\n"
        "  end\r\n"
        "  object ppDetailBand1: TppDetailBand\r\n"
        "    object ppSubReport4: TppSubReport\r\n"
        "      object ppChildReport4: TppChildReport\r\n";
    // The sum band sits between the two marker lines, and its variable's OnCalc names the script
    // procedure that reads the order's gross amount.
    if (sumSection) {
        text += std::string("        ") + zr::kSumBandStart + "\r\n"
                "          mmHeight = 12000\r\n"
                "          object ppVariableSumme: TppVariable\r\n"
                "            OnCalc = ppVariableSummeOnCalc\r\n"
                "          end\r\n"
                "        end\r\n"
                "        " + zr::kSumBandEnd + "\r\n"
                "          mmHeight = 5027\r\n"
                "        end\r\n";
    }
    // Closes the four objects still open at this point: child report, subreport, detail band and
    // report.
    text += "      end\r\n    end\r\n  end\r\nend\r\n";
    return text;
}

std::string ScriptsText(const std::string& title) {
    std::vector<std::string> lines(55);
    lines[0] = "; " + title;
    lines[zr::kScriptListLine] = zr::EncodeScriptList({
        {"ppLabelTitelOnPrint", "procedure ppLabelTitelOnPrint;\r\nbegin\r\n  LabelTitel.Caption := '" + title +
                                    "';\r\nend;"},
        {"ppVariableSummeOnCalc", "procedure ppVariableSummeOnCalc(var Value: Variant);\r\nbegin\r\n"
                                  "  Value := plAuftrag['Brutto'];\r\nend;"},
    });
    return zr::JoinLines(lines);
}

}  // namespace

void AddDemoLayouts(THostDatabase& db, const std::string& dbFolder) {
    // Deleting first lets the demo be set up again without clashing with earlier rows 31 and 32.
    TStatement remove(db.Handle(), "DELETE FROM Setup WHERE Ident IN (31, 32)");
    remove.Step();
    TStatement insert(db.Handle(), "INSERT INTO Setup (Ident, StringItem, logo) VALUES (31, NULL, ?), (32, NULL, ?)");
    insert.Bind(1, LayoutText("Rechnung", true));
    // Only the database copy of the scripts is deflated; the file copies are written as plain
    // text.
    insert.BindBlob(2, zr::DeflateZlib(ScriptsText("Rechnung")));
    insert.Step();

    struct Named {
        const char* name;
        bool sumSection;
    };
    for (const Named& layout : {Named{"Rechnung_mit_Logo", true}, Named{"abschlag", true},
                                Named{"Lieferschein", false}}) {
        // Each name yields two files, for example "abschlag" plus kLayoutSuffix1 and
        // kLayoutSuffix2, both in `dbFolder`.
        const std::string base = dbFolder + layout.name;
        zr::SaveStreamRetry(LayoutText(layout.name, layout.sumSection), base + zr::kLayoutSuffix1);
        zr::SaveStreamRetry(ScriptsText(layout.name), base + zr::kLayoutSuffix2);
    }
}

}  // namespace hostsim
