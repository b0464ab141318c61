/*
 * Adds a hidden link to Panel2's box layout. After each JobLoaded the link is shown or hidden by
 * CanEnrichEInvoice for the session. A click asks for an existing XML file, passes it to
 * EnrichEInvoiceStep and shows the returned HTML. Without Panel2 or a box layout nothing is added.
 */
#include "gui/shell/UEInvoiceLink.h"

#include "gui/common/UFormNames.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/UQtText.h"
#include "gui/shell/UPartPayMents.h"
#include "shell/UEInvoiceStep.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QPointer>

namespace zr {
namespace {

void ChooseAndEnrich(TPartPayMentsFrm& window) {
    // The QPointer turns null if the dialog is deleted while `exec` runs. Deleting its null data
    // is then harmless.
    QPointer<QFileDialog> dialog =
        new QFileDialog(&window, ToQString("E-Rechnung der Schlussrechnung w\xE4hlen"), ToQString(EInvoiceStartFolder()),
                        ToQString("E-Rechnungen (*.xml);;Alle Dateien (*)"));
    dialog->setObjectName(QStringLiteral("EInvoiceDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    const bool chosen = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    const QString file = chosen ? dialog->selectedFiles().first() : QString();
    delete dialog.data();
    if (!chosen) return;
    const TEInvoiceStepResult result = EnrichEInvoiceStep(window.Session(), FromQString(file));
    // The second argument is true when no copy was written.
    window.ShowMessage(result.html, !result.written);
}

}  // namespace

void AttachEInvoiceLink(TPartPayMentsFrm& window) {
    QWidget* panel = window.findChild<QWidget*>(QStringLiteral("Panel2"));
    auto* row = panel ? qobject_cast<QBoxLayout*>(panel->layout()) : nullptr;
    if (!row) return;
    auto* link = new THTMLabel(panel);
    NameControl(link, "HLEINVOICE");
    link->SetHtmlText("<A href=\"x\">E-Rechnung erg\xE4nzen\x85</A>");
    link->hide();
    // After the job's info line, before the sum.
    row->insertWidget(1, link, 0, Qt::AlignVCenter);
    // This runs on every job load, so a link shown for one job hides again for a job that cannot
    // be enriched.
    QObject::connect(&window, &TPartPayMentsFrm::JobLoaded, link,
                     [&window, link] { link->setVisible(CanEnrichEInvoice(window.Session())); });
    // The anchor's target is ignored, so any link in the label starts the choice.
    QObject::connect(link, &THTMLabel::AnchorClicked, &window, [&window](const QString&) { ChooseAndEnrich(window); });
}

}  // namespace zr
