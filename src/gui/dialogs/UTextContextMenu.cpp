/*
 * Builds the German text context menu for line, rich-text, plain-text and editable combo edits,
 * and saves an edit's text to a file. TEditAccess hides which kind of edit sits behind a widget;
 * CreateTextContextMenu asks it once for the edit's state to enable the entries, and each entry
 * builds a fresh TEditAccess when triggered. AttachTextContextMenu wires the edit's context-menu
 * request so that a new menu is built on each request. The save entry runs SaveEditTextToFile,
 * which asks for a path, remembers its folder in the settings and leaves the overwrite question,
 * the line ends and error reporting to SaveTextToFile.
 */
#include "gui/dialogs/UTextContextMenu.h"

#include "data/files/UFileServices.h"
#include "gui/common/UQtText.h"
#include "gui/dialogs/UFsbBox.h"
#include "shell/USettingsStore.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <exception>

namespace zr {
namespace {

// Settings key for the folder of the last saved file; the save dialog starts there.
constexpr const char kInitialDirKey[] = "XCopy_InitialDir";

// The three kinds of edit behind one face; an editable combo box is its line edit.
struct TEditAccess {
    // For a given widget just one of the three pointers is set; with all three null the widget is
    // no known edit, and the methods below then do nothing or report the empty case.
    QLineEdit* line = nullptr;
    QTextEdit* rich = nullptr;
    QPlainTextEdit* plain = nullptr;

    explicit TEditAccess(QWidget* edit) {
        // Checked first: an editable combo works through its line edit; a non-editable combo has
        // none, which leaves the access invalid.
        if (auto* combo = qobject_cast<QComboBox*>(edit)) {
            line = combo->lineEdit();
            return;
        }
        line = qobject_cast<QLineEdit*>(edit);
        rich = qobject_cast<QTextEdit*>(edit);
        plain = qobject_cast<QPlainTextEdit*>(edit);
    }
    bool Valid() const { return line != nullptr || rich != nullptr || plain != nullptr; }
    QString Text() const {
        if (line != nullptr) return line->text();
        if (rich != nullptr) return rich->toPlainText();
        return plain != nullptr ? plain->toPlainText() : QString();
    }
    bool ReadOnly() const {
        if (line != nullptr) return line->isReadOnly();
        if (rich != nullptr) return rich->isReadOnly();
        // With no edit at all this reports read-only, so nothing writable is offered.
        return plain == nullptr || plain->isReadOnly();
    }
    bool HasSelection() const {
        if (line != nullptr) return line->hasSelectedText();
        if (rich != nullptr) return rich->textCursor().hasSelection();
        return plain != nullptr && plain->textCursor().hasSelection();
    }
    bool UndoAvailable() const {
        if (line != nullptr) return line->isUndoAvailable();
        if (rich != nullptr) return rich->document()->isUndoAvailable();
        return plain != nullptr && plain->document()->isUndoAvailable();
    }
    bool CanPaste() const {
        // QLineEdit has no canPaste, so for a line edit the clipboard is checked for text
        // directly.
        if (rich != nullptr) return rich->canPaste();
        if (plain != nullptr) return plain->canPaste();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data != nullptr && data->hasText();
    }
    void Undo() const {
        if (line != nullptr) line->undo();
        if (rich != nullptr) rich->undo();
        if (plain != nullptr) plain->undo();
    }
    void Cut() const {
        if (line != nullptr) line->cut();
        if (rich != nullptr) rich->cut();
        if (plain != nullptr) plain->cut();
    }
    void Copy() const {
        if (line != nullptr) line->copy();
        if (rich != nullptr) rich->copy();
        if (plain != nullptr) plain->copy();
    }
    void Paste() const {
        if (line != nullptr) line->paste();
        if (rich != nullptr) rich->paste();
        if (plain != nullptr) plain->paste();
    }
    void DeleteSelection() const {
        // QLineEdit::del with no selection would delete the character after the cursor, so it runs
        // only when text is selected.
        if (line != nullptr && line->hasSelectedText()) line->del();
        if (rich != nullptr) {
            QTextCursor cursor = rich->textCursor();
            cursor.removeSelectedText();
            // The cursor is set back on the edit so that its caret sits where the removed text
            // was.
            rich->setTextCursor(cursor);
        }
        if (plain != nullptr) {
            QTextCursor cursor = plain->textCursor();
            cursor.removeSelectedText();
            plain->setTextCursor(cursor);
        }
    }
    void SelectAll() const {
        if (line != nullptr) line->selectAll();
        if (rich != nullptr) rich->selectAll();
        if (plain != nullptr) plain->selectAll();
    }
};

// Adds one entry whose trigger runs `operation` on a fresh TEditAccess of `edit`; its enabled
// state is fixed when the menu is built.
QAction* AddEntry(QMenu* menu, const char* name, const QString& caption, QKeySequence::StandardKey key,
                  bool enabled, QWidget* edit, void (TEditAccess::*operation)() const) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (key != QKeySequence::UnknownKey) {
        // Shown as a reminder only: the edit has these keys itself.
        action->setShortcut(key);
        // With a widget context the shortcut does not compete with the same keys of the edit or
        // the window.
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    action->setEnabled(enabled);
    // The guarded pointer turns null if the edit is destroyed before the entry fires, and the
    // entry then does nothing.
    QPointer<QWidget> target = edit;
    QObject::connect(action, &QAction::triggered, menu, [target, operation] {
        if (target) (TEditAccess(target).*operation)();
    });
    return action;
}

// The edit's text as a Windows file holds it: Windows-1252 with CR LF line ends.
std::string WindowsText(QString text) {
    // CR LF is collapsed first so that it does not become two line ends: "a\r\nb\rc" turns into
    // "a\nb\nc" and finally "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    // Unicode paragraph and line separators count as line ends as well.
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    text.replace(QChar::LineSeparator, QChar(u'\n'));
    text.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return FromQString(text);
}

// A file name shown in the box's mini-HTML: its markup characters must stay characters.
std::string EscapeMarkup(const std::string& text) {
    // The ampersand is escaped alongside the angle brackets, so "a&b<1>.txt" becomes
    // "a&amp;b&lt;1&gt;.txt" and is shown as typed.
    std::string escaped;
    for (char c : text) {
        if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else if (c == '&')
            escaped += "&amp;";
        else
            escaped += c;
    }
    return escaped;
}

}  // namespace

QMenu* CreateTextContextMenu(QWidget* edit, const QList<QAction*>& extra, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("TextContextMenu"));
    // The edit's state is read once here; entries keep their enabled state even if the edit
    // changes while the menu is open.
    const TEditAccess access(edit);
    // For a widget that is no known edit, every entry, the save entry included, ends up disabled.
    const bool writable = access.Valid() && !access.ReadOnly();
    const bool selection = access.Valid() && access.HasSelection();
    AddEntry(menu, "MUndo", QString::fromUtf8("Rückgängig"), QKeySequence::Undo, writable && access.UndoAvailable(),
             edit, &TEditAccess::Undo);
    menu->addSeparator();
    AddEntry(menu, "MCut", QStringLiteral("Ausschneiden"), QKeySequence::Cut, writable && selection, edit,
             &TEditAccess::Cut);
    AddEntry(menu, "MCopy", QStringLiteral("Kopieren"), QKeySequence::Copy, selection, edit, &TEditAccess::Copy);
    AddEntry(menu, "MPaste", QString::fromUtf8("Einfügen"), QKeySequence::Paste, writable && access.CanPaste(), edit,
             &TEditAccess::Paste);
    AddEntry(menu, "MDelete", QString::fromUtf8("Löschen"), QKeySequence::Delete, writable && selection, edit,
             &TEditAccess::DeleteSelection);
    menu->addSeparator();
    AddEntry(menu, "MSelectAll", QStringLiteral("Alles markieren"), QKeySequence::SelectAll,
             access.Valid() && !access.Text().isEmpty(), edit, &TEditAccess::SelectAll);
    menu->addSeparator();
    QAction* save = menu->addAction(QString::fromUtf8("In Datei speichern…"));
    save->setObjectName(QStringLiteral("MSaveToFile"));
    save->setEnabled(access.Valid());
    QPointer<QWidget> target = edit;
    // The save dialog opens once the menu has gone, so that the menu is not left under it.
    QObject::connect(save, &QAction::triggered, menu, [target] {
        // invokeMethod with a functor and a queued connection posts the call to the event loop;
        // the pointer is checked again when the call finally runs.
        if (target)
            QMetaObject::invokeMethod(target, [target] { if (target) SaveEditTextToFile(target); }, Qt::QueuedConnection);
    });
    if (!extra.isEmpty()) {
        menu->addSeparator();
        menu->addActions(extra);
    }
    return menu;
}

void AttachTextContextMenu(QWidget* edit, QList<QAction*> extra) {
    // An editable combo box shows the menu of its line edit, which is where the user clicks.
    QWidget* target = edit;
    if (auto* combo = qobject_cast<QComboBox*>(edit); combo != nullptr && combo->lineEdit() != nullptr)
        target = combo->lineEdit();
    // With a custom policy the widget emits customContextMenuRequested instead of showing Qt's own
    // menu.
    target->setContextMenuPolicy(Qt::CustomContextMenu);
    // Attached again (other extras), the edit still opens one menu.
    QObject::disconnect(target, &QWidget::customContextMenuRequested, edit, nullptr);
    // The connection's context object is `edit`, so it ends with the edit; the lambda holds its
    // own copy of the extra list and builds a new menu on each request.
    QObject::connect(target, &QWidget::customContextMenuRequested, edit, [edit, target, extra](const QPoint& pos) {
        QMenu* menu = CreateTextContextMenu(edit, extra, target);
        // Each menu deletes itself once it is closed, so repeated requests do not pile up menus
        // under the target.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Scrolling edits report the point in their viewport.
        const auto* scrolling = qobject_cast<QAbstractScrollArea*>(target);
        const QWidget* origin = scrolling != nullptr ? scrolling->viewport() : target;
        // Actions of the caller belong to the caller: the menu only borrows them.
        menu->popup(origin->mapToGlobal(pos));
    });
}

void SaveEditTextToFile(QWidget* edit) {
    const TEditAccess access(edit);
    // A widget that is none of the known edits is left alone, without a dialog.
    if (!access.Valid()) return;
    // The text is read before the dialog opens, so the file gets the text as it was when saving
    // was chosen.
    const QString text = access.Text();
    // The guarded pointer turns null if the dialog is destroyed while exec runs, and the delete
    // below then does nothing.
    QPointer<QFileDialog> dialog = new QFileDialog(edit->window(), QString::fromUtf8("In Datei speichern"),
                                                   ToQString(ReadTextSetting(kInitialDirKey, "")),
                                                   QString::fromUtf8("Textdateien (*.txt);;Alle Dateien (*)"));
    dialog->setObjectName(QStringLiteral("SaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The plain box asks instead, as for every question of this kind.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // A name typed without an extension gets ".txt".
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    // exec runs the dialog modally; an accepted dialog with no selected file counts as cancelled.
    const bool chosen = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    const QString file = chosen ? dialog->selectedFiles().first() : QString();
    // The dialog is deleted now rather than when its parent window goes.
    delete dialog.data();
    if (!chosen) return;
    // The folder is stored with a trailing slash: choosing C:/docs/a.txt stores "C:/docs/".
    WriteTextSetting(kInitialDirKey, FromQString(QFileInfo(file).absolutePath() + QChar(u'/')));
    SaveTextToFile(text, FromQString(file));
}

bool SaveTextToFile(const QString& text, const std::string& file) {
    // An existing file is replaced only after the user says yes; a no returns false without
    // writing anything.
    if (FileExistsEx(file) &&
        !AskPlainQuestion("Die Datei<br><b>" + EscapeMarkup(file) + "</b><br>existiert bereits. \xDC" "berschreiben?"))
        return false;
    try {
        // Any std::exception from the conversion or the write is shown in the plain box and
        // reported as false.
        SaveStreamRetry(WindowsText(text), file);
        return true;
    } catch (const std::exception& error) {
        ShowPlainMessage(error.what());
        return false;
    }
}

}  // namespace zr
