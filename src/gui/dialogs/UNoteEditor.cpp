/*
 * Edits the notes of one link in a modal window and writes them back only when they were changed
 * and not discarded. ShowNotes loads the file, runs the editor and saves Text() when ToBeSaved()
 * holds. The change flag counts only edits made after the first showing, and reject() asks before
 * closing with changes.
 */
#include "gui/dialogs/UNoteEditor.h"

#include "data/files/UFolders.h"
#include "gui/common/UFormNames.h"
#include "gui/common/ULookAndFeel.h"
#include "gui/common/UQtText.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "gui/dialogs/UTextContextMenu.h"
#include "shell/UNotes.h"

#include <QApplication>
#include <QGridLayout>
#include <QScreen>

namespace zr {
namespace {

// The form's size is its outer size; a Windows frame takes about 8 pixels at each side and 31 for the
// caption, so the client area is the rest.
constexpr int kClientWidth = 576 - 16;
constexpr int kClientHeight = 379 - 39;
// The four spacer bevels around the editor.
constexpr int kSpacer = 5;

}  // namespace

TNoteEditor::TNoteEditor(QWidget* parent) : QDialog(parent) {
    NameControl(this, "NoteEditor");
    setWindowTitle(QStringLiteral("Notizen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(FormFont(12));
    resize(kClientWidth, kClientHeight);

    RE = new TRichEditWithLinks(this);
    NameControl(RE, "RE");
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(kSpacer, kSpacer, kSpacer, kSpacer);
    layout->addWidget(RE, 0, 0);
    AttachTextContextMenu(RE);

    // A change undone by hand leaves the document unmodified again, yet the user did change the notes.
    connect(RE->document(), &QTextDocument::contentsChanged, this, [this] {
        // modified_ only ever turns true, and only once shown_ is set, so filling the editor
        // through LoadText before exec never counts as a change.
        if (shown_ && RE->document()->isModified()) modified_ = true;
    });
}

void TNoteEditor::LoadText(const std::string& text) {
    RE->setPlainText(ToQString(text));
    RE->document()->setModified(false);
}

std::string TNoteEditor::Text() const { return FromQString(RE->toPlainText()); }

void TNoteEditor::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    // Clearing the document's flag at the first showing leaves only typing in the shown window to
    // mark it modified.
    RE->document()->setModified(false);
    // Screen choice runs from the parent's screen, then the screen under the cursor, then the
    // primary one. The window is centred on that screen's free area.
    QScreen* screen = QApplication::screenAt(QCursor::pos());
    if (parentWidget() != nullptr && parentWidget()->screen() != nullptr) screen = parentWidget()->screen();
    if (screen == nullptr) screen = QApplication::primaryScreen();
    if (screen != nullptr) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TNoteEditor::reject() {
    if (modified_) {
        // "Nein" is the cancel caption, so it answers No and marks the notes discarded. "Ja"
        // closes with them to be saved. Escape or the question's close box returns here without
        // closing.
        switch (AskQuestionAnswer(kSaveChangesQuestion, false, "Nein", "Ja")) {
        case TAnswer::Yes:
            break;
        case TAnswer::No:
            discarded_ = true;
            break;
        case TAnswer::Dismissed:
            return;
        }
    }
    QDialog::reject();
}

void ShowNotes(const std::string& dbPath, const std::string& linkUid) {
    const std::string file = NotesFile(dbPath, linkUid);
    TNoteEditor editor(QApplication::activeWindow());
    if (std::optional<std::string> text = LoadNotesText(file)) editor.LoadText(*text);
    editor.exec();
    // Without loaded text the editor starts empty, and nothing is written unless the user changed
    // and kept the notes.
    if (editor.ToBeSaved()) SaveNotesText(editor.Text(), file);
}

}  // namespace zr
