// The layout conversion window ("Neu"): lists the customer's layouts in the database folder and makes a
// special print layout of the chosen one, as job loading does for the main layout.
#pragma once

#include <QDialog>

#include <string>

class QListWidget;
class QPushButton;

namespace zr {

class THTMLabel;

class TSLConverter : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 360;
    static constexpr int kClientHeight = 380;

    explicit TSLConverter(std::string dbPath, QWidget* parent = nullptr);

    // Fills the list with the layouts the folder holds now.
    void FillList();
    // Makes the special layout of the selected name and tells the user how it went.
    void FlatButton1Click();

    THTMLabel* HTMLabel1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* FlatButton1 = nullptr;

private:
    std::string dbPath_;
};

// The texts of the window (Windows-1252 mini-HTML).
inline constexpr const char* kConverterCaption = "Neu";
inline constexpr const char* kConverterText =
    "<B>Neues </B>Layout aus vorhandenen erstellen:<br><FONT color=\"#FFFFFF\" bgcolor=\"#FF0000\">Nicht alle "
    "Layouts f\xFChren zum erwarteten Ergebnis!</FONT>";
inline constexpr const char* kConverterRun = "Ausf\xFChren";

// Shows the window modally for the database folder (with its trailing separator).
void ShowLayoutConverter(const std::string& dbPath, QWidget* owner = nullptr);

}  // namespace zr
