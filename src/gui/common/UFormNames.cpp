#include "gui/common/UFormNames.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace zr {

void NameControl(QWidget* control, const char* formName) {
    const QString name = QString::fromLatin1(formName);
    control->setObjectName(name);
    // The description carries the form name on every control: some controls answer the accessible name
    // with their text on Linux whatever is set (a combo box gives its current entry), so automation looks
    // for the form name there.
    control->setAccessibleDescription(name);
    // A window's caption and the text of a label, button or group box are what a screen reader announces,
    // so they stay the name; controls without text of their own are announced by their form name.
    const bool hasOwnText = control->isWindow() || qobject_cast<QLabel*>(control) ||
                            qobject_cast<QAbstractButton*>(control) || qobject_cast<QGroupBox*>(control);
    if (!hasOwnText) control->setAccessibleName(name);
}

}  // namespace zr
