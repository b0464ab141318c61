// The print-name editor: a small modal window in which the user picks or types the name printed above the
// document ("Schlussrechnung", "3. Rechnung"), from the names used before, an own list or suggestions.
#pragma once

#include "shell/UTypeNameChoices.h"

#include <QDialog>

#include <exception>
#include <string>
#include <string_view>

class QAction;
class QComboBox;
class QPushButton;

namespace zr {

class THTMLabel;

// The form with its keys and its closing: Enter or "Übernehmen" accept, Escape cancels, and closing either
// way keeps the text in the history. Its own showing offers only the history.
class TTypeCaptionEdit : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 343;
    static constexpr int kClientHeight = 75;

    explicit TTypeCaptionEdit(TTypeNameChoices choices, QWidget* parent = nullptr);

    // Fills DCFilter before the window is shown. Throws the file error.
    void Prepare(int runningNumber, std::string_view suggestedName) { FormShow(runningNumber, suggestedName); }
    // DCFilter's text, untrimmed, Windows-1252.
    std::string Text() const;
    // The first file error met while the window was open ("Verlauf löschen", closing, the own choices),
    // thrown once the modal showing is over: Qt's event handling must not be left by an exception.
    void RethrowError();

    THTMLabel* HTMLabel1 = nullptr;
    QComboBox* DCFilter = nullptr;
    QPushButton* fok = nullptr;
    QAction* MClearHistory = nullptr;

protected:
    virtual void FormShow(int runningNumber, std::string_view suggestedName);
    virtual void HTMLabel1AnchorClick(const QString& target);
    // Keeps the first error of `work` for RethrowError.
    template <typename Work>
    void Guarded(Work work) {
        try {
            work();
        } catch (...) {
            if (!error_) error_ = std::current_exception();
        }
    }
    void ShowItems();
    void done(int result) override;

    TTypeNameChoices choices_;

private:
    void FormCreate();
    void MClearHistoryClick();

    std::exception_ptr error_;
    bool closed_ = false;
};

// The version that is used: it offers the own choices or the built-in names as well, and "Eigene Auswahl"
// opens the own-choices file (written with its explaining comments when missing or empty).
class TTypeCaptionEditEx : public TTypeCaptionEdit {
    Q_OBJECT
public:
    using TTypeCaptionEdit::TTypeCaptionEdit;

protected:
    void FormShow(int runningNumber, std::string_view suggestedName) override;
    void HTMLabel1AnchorClick(const QString& target) override;
    // Hands the file to the desktop's program for it; the window does not wait for it.
    virtual void OpenFile(const std::string& file);
};

struct TTypeNameResult {
    bool accepted;
    std::string text;
};

// Where the editor goes: at the caller's right edge, 10 pixels in; 10 pixels below the caller's top, or
// with `bottomDistance` >= 0 that far above the caller's bottom. Rectangles are outer window rectangles.
QPoint TypeNameEditorPosition(const QRect& caller, const QSize& window, int bottomDistance);

// Shows the editor for the running number and the document's current print name beside `caller`. Gives
// whether it was accepted and DCFilter's text, which the caller trims. Throws a file error of the history or
// the own choices.
TTypeNameResult EditTypeName(int runningNumber, const std::string& suggestedName, QWidget* caller,
                             int bottomDistance = -1);

}  // namespace zr
