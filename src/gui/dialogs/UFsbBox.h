// The plain box: a small always-on-top message or yes/no question, used where the message window with its
// dimming would be too much (the text menus' "In Datei speichern…").
#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <string_view>

class QPushButton;

namespace zr {

class THTMLabel;
class TImageList;

// Shows the text (Windows-1252 mini-HTML) with "Schließen"; any key closes it.
void ShowPlainMessage(std::string_view text);
// Asks with "Ja" and "Nein"; true for "Ja".
bool AskPlainQuestion(std::string_view text);

// The text as the plain box shows it: CR LF and "<BR>" in any letter case break lines, lines are joined
// with "<br>"; of a text with more than 21 lines, lines 1 to 21, a dotted line and the last line remain.
std::string PreparePlainBoxText(std::string_view text);

class TFSB_BOX : public QDialog {
    Q_OBJECT
public:
    enum class TMode { Message, Question };

    TFSB_BOX(TMode mode, std::string_view text, QWidget* owner = nullptr);
    ~TFSB_BOX() override;

    TMode Mode() const { return mode_; }

    THTMLabel* HL = nullptr;
    QWidget* PanelQuestion = nullptr;
    QWidget* ImageQuestion = nullptr;
    QPushButton* FB_OK = nullptr;
    QPushButton* FB_BREAK1 = nullptr;
    QWidget* PanelMessage = nullptr;
    QWidget* ImageMessage = nullptr;
    QPushButton* FB_BREAK2 = nullptr;
    std::unique_ptr<TImageList> Images;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void HLAnchorClick(const QString& target);

private:
    void Arrange();

    TMode mode_;
    bool linkClicked_ = false;
    bool wideScreen_ = false;
};

}  // namespace zr
