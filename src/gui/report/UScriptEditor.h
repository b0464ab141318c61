// The script editor ("ScriptEditor"): the user's report template in a code editor with highlighting, the
// completion menu "Auswahl" (Ctrl+Space), the formatter, the latest data and the way back to the default.
#pragma once

#include "gui/dialogs/UQuestionDlg.h"

#include <QDialog>

#include <string>

class QPushButton;
class QsciScintilla;
class QsciLexer;
class QsciLexerPascal;

namespace zr {

class THTMLabel;
class TCompletionPopup;

class TScriptEditor : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 780;
    static constexpr int kHeight = 545;
    static constexpr int kMinWidth = 640;
    static constexpr int kMinHeight = 250;

    TScriptEditor(std::string dbPath, QWidget* owner = nullptr);
    ~TScriptEditor() override;

    // Reads the file into the editor, remembers its digest and writes "keyword.txt" beside it. Throws the
    // file error.
    void LoadFile(const std::string& file);
    // Puts the caret on a 1-based row and column; 0 leaves it at the start.
    void SetCaret(int col, int row);
    // The editor's text (Windows-1252) and whether it differs from the text last loaded or saved.
    std::string Text() const;
    bool Modified() const;
    // Saves the text to the file (retried, replaced atomically) and takes its digest. Throws the file error.
    void Save();
    // The completion list at the caret, narrowed to the part of a word typed before it; a chosen entry
    // replaces that part with its word and a blank.
    TCompletionPopup* ShowCompletion();

    void fokClick();
    void HLLINKSAnchorClick(const QString& target);

    QsciScintilla* SynMemo1 = nullptr;
    THTMLabel* HLPATH = nullptr;
    THTMLabel* HLLINKS = nullptr;
    QPushButton* fok = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool AskToSave();
    // Highlights in the syntax the first line names (Pascal, or Basic after "#language BasicScript").
    void FollowLanguageLine();

    std::string dbPath_;
    std::string file_;
    std::string digest_;
    bool closeWithoutQuestion_ = false;
    QsciLexerPascal* lexer_ = nullptr;
    QsciLexer* basicLexer_ = nullptr;
};

inline constexpr const char* kEditorLinks =
    "<A href=\"f\">Format</A>  |  <A href=\"a\">Letzte Daten</A>  |  <A href=\"d\">Alles l\xF6schen</A>";
inline constexpr const char* kEditorLastData =
    "</b>Die letzten ermittelten Daten k\xF6nnen <b><A href=\"x\">Sie hier sehen</A></b>. Dort k\xF6nnen Sie gut "
    "die Feldnamen erkennen.";
inline constexpr const char* kEditorDeleteQuestion =
    "Script l\xF6schen?<br></b>Damit wird der Standardscript wiederhergestellt. Ihre \xC4nderungen gehen verloren!";
inline constexpr const char* kEditorSaveQuestion = kSaveChangesQuestion;

// Makes sure the template files exist and edits "defaulttemplate.pas" of the database folder in a modal
// window placed by the owner, the caret at the error position (0, 0: none). Throws the file error.
void OpenScriptEditor(QWidget* owner, const std::string& dbPath, int errorCol, int errorRow);

}  // namespace zr
