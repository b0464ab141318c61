// The German context menu of every edit, with "In Datei speichern…" that writes the edit's text to a file.
#pragma once

#include <QList>
#include <QString>

#include <string>

class QAction;
class QMenu;
class QWidget;

namespace zr {

// Gives an edit (QLineEdit, QTextEdit, QPlainTextEdit, editable QComboBox) the German text context menu;
// `extra` actions are appended after a separator (the print-name editor adds "Verlauf löschen").
void AttachTextContextMenu(QWidget* edit, QList<QAction*> extra = {});

// The menu as the edit's state allows it now (undo available, selection, read-only, clipboard); the
// caller owns it. Entries are named by their role: "MUndo", "MCut", "MCopy", "MPaste", "MDelete",
// "MSelectAll", "MSaveToFile".
QMenu* CreateTextContextMenu(QWidget* edit, const QList<QAction*>& extra = {}, QWidget* parent = nullptr);

// "In Datei speichern…": asks for the file in a save dialog (starting in the folder last used), then
// SaveTextToFile.
void SaveEditTextToFile(QWidget* edit);
// Writes the text (Windows-1252, CR LF line ends) to `file` (Windows-1252 path), asking before an existing
// file is replaced; a failure is shown in the plain box. True when the file was written.
bool SaveTextToFile(const QString& text, const std::string& file);

}  // namespace zr
