#include "GalleryWindows.h"

#include "data/grid/UDataGrid.h"
#include "data/json/UBLJSONObject.h"
#include "gui/shell/UPartPayMents.h"

#include <QWidget>

namespace zr::gallery {
namespace {

// The window as job loading leaves it for a demo job: host rows found by the search, one typed row.
QWidget* OpenFinalInvoice() {
    static TBLJSONObject job;
    auto* window = new TPartPayMentsFrm(job);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // No host here: the gallery fills the window itself instead of loading a job.
    window->SetLoadJobOnShow(false);
    TDataGrid& grid = window->Session().Grid();
    grid.SetRows({{"", "1", "RE-2024-0107", "15.01.2024", "11900", "1107"},
                  {"", "2", "RE-2024-0164", "12.03.2024", "23800", "1164"},
                  {"", "3", "RE-2024-0231", "30.05.2024", "17850", "1231"},
                  {"", "4", "AR 17", "02.07.2024", "5950,50", ""}});
    window->SetCaption("Schlussrechnung - ...\\Brelmo\\Daten\\Auftrag 2024-0388\\");
    window->SetStatusInfo("<b>Auftrag 2024-0388</b> Neubau Einfamilienhaus M\xFCller, Am Lindenhof 4 "
                          "<A href=\"o\">Gehe zum Auftrag</A>");
    window->SetEditable(true);
    window->show();
    return window;
}

// The same window after the host's amounts changed since the last transfer: the red banner.
QWidget* OpenFinalInvoiceMismatch() {
    auto* window = static_cast<TPartPayMentsFrm*>(OpenFinalInvoice());
    window->SetBannerMismatch(MismatchBannerText("Brutto: 41.650,00 / 47.600,00"));
    window->ShowBanner(true);
    return window;
}

TGalleryRegistrar registrar({
    {"final-invoice", "the final-invoice window with a demo job", OpenFinalInvoice},
    {"final-invoice-mismatch", "the final-invoice window with the amount mismatch banner", OpenFinalInvoiceMismatch},
});

}  // namespace
}  // namespace zr::gallery
