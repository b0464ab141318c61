// The message window of every message and yes/no question: a large mini-HTML text, a picture and one or
// two buttons, shown over a dimming layer on the window it belongs to.
#pragma once

#include "shell/UAnswer.h"

#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QPushButton;

namespace zr {

class THTMLabel;
class TImageList;
class TImagePicture;

// Called with the target of a link the user clicked in a message (Windows-1252).
using TLinkHandler = std::function<void(const std::string& target)>;

// Shows a message (Windows-1252 mini-HTML; CR LF breaks lines) with the one button "Weiter"; `important`
// selects the warning picture. A click on a link calls `onLink` and leaves the box open. Returns when the
// user closes the box.
void ShowMessageBox(std::string_view text, bool important, TLinkHandler onLink = {});
// Asks a question (mini-HTML, taken as it is) with the buttons "Abbrechen" and "Weiter", or the captions
// given; true when the user confirmed.
bool AskQuestion(std::string_view text, bool important, std::string_view cancelCaption = {},
                 std::string_view okCaption = {});
// The same, telling the other button (TAnswer::No) from Escape or the close box (TAnswer::Dismissed).
TAnswer AskQuestionAnswer(std::string_view text, bool important, std::string_view cancelCaption = {},
                          std::string_view okCaption = {});
// The question of every editor that closes with changes not yet saved ("Nein" / "Ja").
inline constexpr const char* kSaveChangesQuestion = "</b>Der Inhalt wurde ge\xE4ndert.<b><br>Jetzt speichern?";

// The result of a question window whose other button ("Abbrechen", "Nein") was pressed; Escape and the
// close box reject it.
constexpr int kQuestionRefused = 2;

// A one-line edit with a thin red frame.
class TBorderedEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TQuestionDlg : public QDialog {
    Q_OBJECT
public:
    // `owner` null: the window is owned by the form it belongs to (see ChooseOwner).
    explicit TQuestionDlg(QWidget* owner = nullptr);
    ~TQuestionDlg() override;

    // The window a message shown now stays above: the active modal window, else the active window, else the
    // first visible, not minimised window with a border; nullptr when there is none.
    static QWidget* ChooseOwner();

    // Puts the text into HLSK and sizes the window to it, centred vertically on its monitor.
    void LayoutText(std::string_view text);
    void SetImageIndex(int index);
    int ImageIndex() const { return imageIndex_; }
    void SetLinkHandler(TLinkHandler handler) { linkHandler_ = std::move(handler); }

    QWidget* PRF = nullptr;
    QWidget* Panel2 = nullptr;
    TImagePicture* PaintBox1 = nullptr;
    QWidget* Panel3 = nullptr;
    THTMLabel* HLSK = nullptr;
    QWidget* Panel1 = nullptr;
    THTMLabel* HLHLP = nullptr;
    QPushButton* FOK = nullptr;
    QPushButton* FCANCEL = nullptr;
    TBorderedEdit* Edit = nullptr;
    std::unique_ptr<TImageList> PngImageList1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void HLSKAnchorClick(const QString& target);

private:
    void PlaceOnMonitor();

    int imageIndex_ = 1;
    TLinkHandler linkHandler_;
};

}  // namespace zr
