/*
 * Edits a report template's script in a Scintilla editor inside a modal dialog. LoadFile fills the
 * editor with the file's lines and records an MD5 digest of the text, and Modified compares the
 * current text against that digest. Every text change enables the save button and re-picks Pascal
 * or Basic highlighting from the first line. Each way of closing goes through AskToSave unless
 * closeWithoutQuestion_ was set by a finished save or delete. OpenScriptEditor reads the template,
 * loads the file, moves the caret to an error position and runs the dialog.
 */
#include "gui/report/UScriptEditor.h"

#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "gui/common/UFormNames.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/ULookAndFeel.h"
#include "gui/common/UQtText.h"
#include "gui/common/UWindowMetricsQt.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "gui/report/UCompletionPopup.h"
#include "report/UEditorWords.h"
#include "report/UTemplateFiles.h"
#include "script/UScriptBasicLexer.h"
#include "script/UScriptFormatter.h"
#include "script/UScriptSyntax.h"
#include "shell/UMd5.h"
#include "text/UCodePage.h"
#include "text/UTextUtils.h"

#include "gui/report/UQsci.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zr {

namespace {

// Pascal highlighting with the dialect's reserved words and the template functions as keywords.
class TTemplateLexer : public QsciLexerPascal {
public:
    // Builds set 1 as one space-separated string of the lowercased EditorKeywords.
    explicit TTemplateLexer(QObject* parent) : QsciLexerPascal(parent) {
        std::string words;
        for (const std::string& word : EditorKeywords()) words += LowerCase(word) + ' ';
        keywords_ = QByteArray::fromStdString(words);
    }
    // Only keyword set 1 is replaced; every other set comes from the Pascal lexer.
    const char* keywords(int set) const override {
        return set == 1 ? keywords_.constData() : QsciLexerPascal::keywords(set);
    }

private:
    // Holds the bytes whose pointer keywords() hands out, so they live as long as the lexer.
    QByteArray keywords_;
};

// Basic highlighting (Scintilla's "vb" lexer) with the Basic syntax's reserved words and the template
// functions as keywords, for templates whose first line is "#language BasicScript".
class TBasicTemplateLexer : public QsciLexer {
public:
    // The lexer's styles.
    enum { Default = 0, Comment = 1, Number = 2, Keyword = 3, String = 4, Operator = 6, Identifier = 7 };

    // Basic words go in as they are and editor words lowercased, so both share keyword set 1.
    explicit TBasicTemplateLexer(QObject* parent) : QsciLexer(parent) {
        std::string words;
        for (const std::string& word : BasicKeywords()) words += word + ' ';
        for (const std::string& word : EditorKeywords()) words += LowerCase(word) + ' ';
        keywords_ = QByteArray::fromStdString(words);
    }
    const char* language() const override { return "Basic"; }
    // Scintilla picks its lexer by this name, so the numbers in the style enum must match that
    // lexer's styles.
    const char* lexer() const override { return "vb"; }
    // Only set 1 has words; for any other set nullptr means no list.
    const char* keywords(int set) const override { return set == 1 ? keywords_.constData() : nullptr; }
    QString description(int style) const override {
        switch (style) {
            case Default: return QStringLiteral("Default");
            case Comment: return QStringLiteral("Comment");
            case Number: return QStringLiteral("Number");
            case Keyword: return QStringLiteral("Keyword");
            case String: return QStringLiteral("String");
            case Operator: return QStringLiteral("Operator");
            case Identifier: return QStringLiteral("Identifier");
            // Any other style number gets an empty description.
            default: return {};
        }
    }
    // The colours of the Pascal highlighting, so that both syntaxes look alike.
    QColor defaultColor(int style) const override {
        switch (style) {
            case Comment: return QColor(0x00, 0x7f, 0x00);
            case Number: return QColor(0x00, 0x7f, 0x7f);
            case Keyword: return QColor(0x00, 0x00, 0x7f);
            case String: return QColor(0x7f, 0x00, 0x7f);
            default: return QsciLexer::defaultColor(style);
        }
    }

private:
    QByteArray keywords_;
};

// Opens the file itself with the desktop's program for its kind; nothing happens when there is none.
void OpenWithDesktop(const std::string& file) { QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(file))); }

}  // namespace

TScriptEditor::TScriptEditor(std::string dbPath, QWidget* owner) : QDialog(owner), dbPath_(std::move(dbPath)) {
    setWindowTitle(QStringLiteral("ScriptEditor"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(FormFont(11));
    NameControl(this, "ScriptEditor");

    SynMemo1 = new QsciScintilla(this);
    NameControl(SynMemo1, "SynMemo1");
    SynMemo1->setUtf8(true);
    // Both lexers have SynMemo1 as parent, so they are deleted with it, whichever one is active.
    lexer_ = new TTemplateLexer(SynMemo1);
    basicLexer_ = new TBasicTemplateLexer(SynMemo1);
    // One fixed-width font for every style: the Pascal lexer's own comment style is a proportional serif,
    // which breaks the column alignment that template authors rely on.
    QFont code = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    code.setPointSize(10);
    QFont keyword = code;
    keyword.setBold(true);
    for (QsciLexer* lexer : {static_cast<QsciLexer*>(lexer_), basicLexer_}) {
        lexer->setDefaultFont(code);
        // Style -1 applies the font to every style of the lexer.
        lexer->setFont(code, -1);
    }
    // This must come after the all-styles font, or that call would reset keywords to non-bold.
    lexer_->setFont(keyword, QsciLexerPascal::Keyword);
    basicLexer_->setFont(keyword, TBasicTemplateLexer::Keyword);
    // Pascal is only the start; FollowLanguageLine switches lexers once text is loaded or typed.
    SynMemo1->setLexer(lexer_);
    SynMemo1->setMarginType(0, QsciScintilla::NumberMargin);
    // The width is measured for five digits, enough for line numbers up to 99999.
    SynMemo1->setMarginWidth(0, QStringLiteral("00000"));
    SynMemo1->setMarginLineNumbers(0, true);
    SynMemo1->setBraceMatching(QsciScintilla::SloppyBraceMatch);
    // New lines get CRLF, the same separator LoadFile joins the file's lines with.
    SynMemo1->setEolMode(QsciScintilla::EolWindows);
    SynMemo1->setIndentationsUseTabs(false);
    SynMemo1->setTabWidth(2);
    SynMemo1->setAutoIndent(true);
    // The filter catches Ctrl+Space before the editor handles it.
    SynMemo1->installEventFilter(this);

    HLPATH = new THTMLabel(this);
    HLPATH->setFont(FormFont(11));
    HLPATH->SetEllipsis(true);
    NameControl(HLPATH, "HLPATH");
    HLLINKS = new THTMLabel(this);
    HLLINKS->setFont(FormFont(11));
    HLLINKS->SetWordWrap(false);
    // Clicks on the anchors "f", "a" and "d" go to HLLINKSAnchorClick.
    HLLINKS->SetHtmlText(kEditorLinks);
    NameControl(HLLINKS, "HLLINKS");
    fok = new QPushButton(ToQString("\xDC" "bernehmen"), this);
    fok->setFont(FormFont(11, true));
    fok->setEnabled(false);
    // Without auto-default the dialog has no default button for Enter to press.
    fok->setAutoDefault(false);
    NameControl(fok, "fok");

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 4);
    bar->addWidget(HLPATH, 1);
    bar->addWidget(HLLINKS);
    bar->addSpacing(12);
    bar->addWidget(fok);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SynMemo1, 1);
    layout->addLayout(bar);

    // This fires on every change, including the reformatting in HLLINKSAnchorClick; LoadFile
    // blocks it while it fills the editor.
    connect(SynMemo1, &QsciScintilla::textChanged, this, [this] {
        fok->setEnabled(true);
        FollowLanguageLine();
    });
    connect(fok, &QPushButton::clicked, this, [this] { fokClick(); });
    connect(HLLINKS, &THTMLabel::AnchorClicked, this, [this](const QString& target) { HLLINKSAnchorClick(target); });
    // Clicking the path opens the current file_ with the desktop's program.
    connect(HLPATH, &THTMLabel::AnchorClicked, this, [this] { OpenWithDesktop(file_); });

    setMinimumSize(kMinWidth, kMinHeight);
    resize(kWidth, kHeight);
}

TScriptEditor::~TScriptEditor() = default;

void TScriptEditor::LoadFile(const std::string& file) {
    std::vector<std::string> lines;
    CheckReadableFile(file);
    LoadLinesRetry(lines, file);
    std::string text;
    // Lines {"a", "b"} become "a\r\nb", with no separator after the last line.
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    // The blocker keeps loading from enabling fok, so the language check must be called by hand.
    const QSignalBlocker quiet(SynMemo1);
    SynMemo1->setText(ToQString(text));
    FollowLanguageLine();
    file_ = file;
    // The digest is taken of the text read back from the editor, so Modified compares text of the
    // same form.
    digest_ = Md5Hex(Text());
    fok->setEnabled(false);
    // The path as text: a folder named with "<" or "&" shows as it is.
    HLPATH->SetHtmlText("<A href=\"p\">" + HtmlEscaped(file) + "</A>");
    // Rewrites keyword.txt in the template's folder on every load.
    SaveLinesRetry(EditorKeywords(), ExtractFilePath(file) + "keyword.txt");
}

void TScriptEditor::FollowLanguageLine() {
    // Only the first line names the syntax ("#language BasicScript").
    QsciLexer* wanted = SyntaxOf(FromQString(SynMemo1->text(0))) == TScriptSyntax::Basic ? basicLexer_ : lexer_;
    // Switching only on a real change avoids re-lexing the whole text on every keystroke.
    if (SynMemo1->lexer() != wanted) SynMemo1->setLexer(wanted);
}

void TScriptEditor::SetCaret(int col, int row) {
    if (col <= 0 || row <= 0) {
        SynMemo1->setCursorPosition(0, 0);
        return;
    }
    SynMemo1->setCursorPosition(row - 1, col - 1);
    SynMemo1->ensureCursorVisible();
}

std::string TScriptEditor::Text() const { return FromQString(SynMemo1->text()); }

// Text edited and then restored to the loaded text counts as unmodified.
bool TScriptEditor::Modified() const { return Md5Hex(Text()) != digest_; }

void TScriptEditor::Save() {
    // If writing throws, the digest keeps its old value and the text still counts as modified.
    SaveLinesRetry(SplitLines(Text()), file_);
    digest_ = Md5Hex(Text());
}

TCompletionPopup* TScriptEditor::ShowCompletion() {
    auto* popup = new TCompletionPopup(CompletionEntries(), this);
    // The part of a word already typed before the caret is what the list starts narrowed to, and what the
    // chosen word replaces.
    int line = 0, index = 0;
    SynMemo1->getCursorPosition(&line, &index);
    const QString before = SynMemo1->text(line).left(index);
    int start = index;
    while (start > 0 && (before[start - 1].isLetterOrNumber() || before[start - 1] == QLatin1Char('_'))) --start;
    // line, start and index are captured when the popup opens. The chosen word plus a space
    // replaces that range, and the caret lands after the space.
    connect(popup, &TCompletionPopup::Chosen, this, [this, line, start, index](const QString& word) {
        SynMemo1->setSelection(line, start, line, index);
        SynMemo1->replaceSelectedText(word + QLatin1Char(' '));
        SynMemo1->setCursorPosition(line, start + static_cast<int>(word.size()) + 1);
        SynMemo1->setFocus();
    });
    // Scintilla gives the caret's pixel position relative to the viewport. It is mapped to screen
    // coordinates, and the popup gets the point one line height below it along with the caret's
    // top.
    const int position = static_cast<int>(SynMemo1->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
    const int x = static_cast<int>(SynMemo1->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, position));
    const int y = static_cast<int>(SynMemo1->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position));
    const QPoint top = SynMemo1->viewport()->mapToGlobal(QPoint(x, y));
    popup->ShowAt(top + QPoint(0, SynMemo1->textHeight(line)), top, before.mid(start));
    return popup;
}

bool TScriptEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SynMemo1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl+Space is taken; every other key reaches the editor normally.
        if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier)) {
            ShowCompletion();
            return true;  // the space is swallowed
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TScriptEditor::fokClick() {
    // If saving fails, the error is shown and the dialog stays open with its text.
    try {
        Save();
    } catch (const std::exception& e) {
        ShowMessageBox(e.what(), true);
        return;
    }
    // The flag makes any close that follows skip the save question.
    closeWithoutQuestion_ = true;
    accept();
}

void TScriptEditor::HLLINKSAnchorClick(const QString& target) {
    if (target == QLatin1String("f")) {
        // The first visible line is restored, because replacing the whole text with the formatted
        // script would scroll away.
        const int first = SynMemo1->firstVisibleLine();
        SynMemo1->setText(ToQString(FormatScript(Text())));
        SynMemo1->setFirstVisibleLine(first);
        fok->setEnabled(true);
    } else if (target == QLatin1String("a")) {
        // The message gets a callback that opens JHere.json in the report work folder.
        ShowMessageBox(kEditorLastData, false,
                       [](const std::string&) { OpenWithDesktop(ReportWorkFolder() + "JHere.json"); });
    } else if (target == QLatin1String("d")) {
        // Nothing is deleted unless the question is answered yes.
        if (!AskQuestion(kEditorDeleteQuestion, true)) return;
        try {
            DeleteFileRetry(file_);
            // After the file is deleted, the template for dbPath is read again.
            ReadTemplate(dbPath_, nullptr);
        } catch (const std::exception& e) {
            ShowMessageBox(e.what(), true);
            return;
        }
        // The flag keeps reject() from asking to save a file that was just deleted.
        closeWithoutQuestion_ = true;
        reject();
    }
}

// Returns true when the window may close. It returns false only when the chosen save throws, and
// it saves only when AskQuestion returns true.
bool TScriptEditor::AskToSave() {
    if (closeWithoutQuestion_ || !Modified()) return true;
    if (AskQuestion(kEditorSaveQuestion, false, "Nein", "Ja")) {
        try {
            Save();
        } catch (const std::exception& e) {
            ShowMessageBox(e.what(), true);
            return false;  // the window stays open, so nothing is lost
        }
    }
    return true;
}

void TScriptEditor::closeEvent(QCloseEvent* event) {
    if (!AskToSave()) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent itself calls reject(); the flag keeps that call from asking a second
    // time.
    closeWithoutQuestion_ = true;
    QDialog::closeEvent(event);
}

void TScriptEditor::reject() {
    if (!AskToSave()) return;
    // Set before QDialog::reject() so that no later close path asks again.
    closeWithoutQuestion_ = true;
    QDialog::reject();
}

void OpenScriptEditor(QWidget* owner, const std::string& dbPath, int errorCol, int errorRow) {
    // The template for dbPath is read before its user file is loaded into the editor.
    ReadTemplate(dbPath, nullptr);
    TScriptEditor editor(dbPath, owner);
    editor.LoadFile(UserTemplateFile(dbPath));
    // With an owner, the editor opens 20 pixels right of and below the owner's top-left corner,
    // then is fitted to the monitor.
    if (owner) editor.move(owner->frameGeometry().topLeft() + QPoint(20, 20));
    FitWindowToMonitor(&editor);
    editor.SetCaret(errorCol, errorRow);
    // Runs modally; the editor lives on the stack and is destroyed when exec returns.
    editor.exec();
}

}  // namespace zr
