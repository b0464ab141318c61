// The notes of a group of linked documents: one modal editor per showing, saved on closing when changed.
#pragma once

#include "gui/dialogs/URichEditWithLinks.h"

#include <QDialog>

#include <string>

namespace zr {

class TNoteEditor : public QDialog {
    Q_OBJECT
public:
    explicit TNoteEditor(QWidget* parent = nullptr);

    // Puts the loaded notes (Windows-1252) into RE; loading is no change.
    void LoadText(const std::string& text);
    // RE's text, Windows-1252, "\n" between lines.
    std::string Text() const;
    // Whether the text was changed while the window was shown; a change undone by hand still counts.
    bool Modified() const { return modified_; }
    // Whether the notes are to be saved: changed, and not thrown away with "Nein" as the window closed.
    bool ToBeSaved() const { return modified_ && !discarded_; }
    // Closing (Escape, the close box) with changes asks whether to save them; left alone, the question
    // keeps the window open.
    void reject() override;

    TRichEditWithLinks* RE = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool shown_ = false;
    bool modified_ = false;
    bool discarded_ = false;
};

// Shows the notes of the link (file "Data.Linked/<link key>/note.txt" in the job storage root of `dbPath`,
// its folders made first) modally and saves them when they were changed and the user did not say "Nein". A file that cannot be read or
// written ends it with that file error (EFileError), for the caller to show.
void ShowNotes(const std::string& dbPath, const std::string& linkUid);

}  // namespace zr
