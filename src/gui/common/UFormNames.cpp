#include "gui/common/UFormNames.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace zr {

void NameControl(QWidget* control, const char* formName) {
    const QString name = QString::fromLatin1(formName);
    control->setObjectName(name);
    // A window's caption is what a screen reader announces for it, so windows keep it as their name too.
    const bool hasOwnText = control->isWindow() || qobject_cast<QLabel*>(control) ||
                            qobject_cast<QAbstractButton*>(control) || qobject_cast<QGroupBox*>(control);
    if (hasOwnText)
        control->setAccessibleDescription(name);
    else
        control->setAccessibleName(name);
}

}  // namespace zr
