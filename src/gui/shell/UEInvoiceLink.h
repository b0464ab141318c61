// The link "E-Rechnung ergänzen…" of the final-invoice window: beside the job's info line once job loading
// found a successful transfer for the job; it asks for the host's e-invoice of the final invoice and lets the
// session write the copy with the deductions (UEInvoiceStep), then says what happened.
#pragma once

namespace zr {

class TPartPayMentsFrm;

// Adds the link (`HLEINVOICE`, hidden until job loading has ended) to the window's bottom panel.
void AttachEInvoiceLink(TPartPayMentsFrm& window);

}  // namespace zr
