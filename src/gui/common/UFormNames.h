// Control names as the forms give them, for automation and screen readers.
#pragma once

class QWidget;

namespace zr {

// Gives a control its form name (`DG`, `fok`, `HLSK`) as objectName. Controls without text of their own
// (edits, combo boxes, views, panels) also get it as accessible name; windows, labels, buttons and group
// boxes keep their caption or visible text as accessible name, which a screen reader reads aloud, and get
// the form name as accessible description instead.
void NameControl(QWidget* control, const char* formName);

}  // namespace zr
