// The dialog classes of report templates: forms and controls a template may create for a small question
// before it renders (TForm, TLabel, TEdit, TButton, TCheckBox, TComboBox, TMemo, TPanel, and the extra
// TFlatbutton, TDCDateEdit and TI_CFloatEdit), shown as Qt widgets. Registered into one engine for one
// run; needs a QApplication. Tools without a display do not register them.
#pragma once

class QWidget;

namespace zr {

class TScriptEngine;

// Registers the classes (with TComponent, TControl, TWinControl, TCustomEdit and TFont as their parents)
// and their constants (po*, bs*, cl*, ta*, cs*, ss*, fs*). Forms open over `owner` (may be null). Event
// handlers are the script's procedures named in OnClick/OnChange, called with the control as Sender; an
// error in a handler closes the form and ends the script from ShowModal.
void RegisterDialogClasses(TScriptEngine& engine, QWidget* owner = nullptr);

}  // namespace zr
