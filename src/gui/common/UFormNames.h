// Control names as the forms give them, for automation and screen readers.
#pragma once

class QWidget;

namespace zr {

// Gives a control its form name (`DG`, `fok`, `HLSK`) as objectName and as accessible description, where
// automation finds it on every control. Controls without text of their own (edits, views, panels) also get
// it as accessible name; windows, labels, buttons and group boxes keep their caption or visible text as
// name, which is what a screen reader reads aloud.
void NameControl(QWidget* control, const char* formName);

}  // namespace zr
