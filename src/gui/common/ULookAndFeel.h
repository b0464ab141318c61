// The look of every window: the forms' font, Qt's own texts in German.
#pragma once

#include <QColor>
#include <QFont>

class QApplication;
class QWidget;

namespace zr {

// First thing in main, before the QApplication: reads the system's font configuration on a thread of its
// own while Qt starts, instead of letting the first text the program lays out wait for it. InitLookAndFeel
// waits for that thread.
void StartFontConfiguration();

// Once at start, before the first window: registers the forms' font, makes it the application's font and
// loads Qt's German translations, so that standard buttons, menus and dialogs speak German.
void InitLookAndFeel(QApplication& app);

// The forms' font (Tahoma, or the desktop's sans font where there is none) at a size in pixels, as the
// forms give their sizes.
QFont FormFont(int pixelSize, bool bold = false);

// Fills the form's background with its colour (the forms are white; the print-name editor is yellow).
void SetFormColour(QWidget* form, const QColor& colour);

// The style sheet of the forms' flat buttons, for the panel that holds them: quiet until pointed at, and the
// focused one, which Enter clicks, framed in the accent colour so that a keyboard user sees which answer
// Enter gives.
const char* FlatButtonStyle();

}  // namespace zr
