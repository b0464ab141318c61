/*
 * Tests that template scripts can build forms and controls through the dialog classes registered
 * with the script engine, show them modally, and read back what a simulated user entered.
 * ShowModal blocks inside the script, so each interactive test arms WhenFormOpens before calling
 * Run. A timer callback then acts on the open form and finds Qt widgets by the Name the script
 * gave them. The fixture loads a demo result into the shared script data and keeps German format
 * settings for the whole test. That is why numbers and dates come back with decimal commas and
 * dotted dates. Run clears the output first, so one test can run several scripts.
 */
#include "GuiTestSupport.h"
#include "support/ReportFixtures.h"

#include "gui/report/UScriptDialogs.h"
#include "report/UReportRun.h"
#include "script/UScriptEngine.h"
#include "text/UFormatSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace zr {
namespace {

// Plays the user: once a modal form is open, `act` runs on it. A form still open after a while is
// rejected, so that a test that fails cannot hang.
void WhenFormOpens(std::function<void(QDialog&)> act) {
    // The timer has no parent and frees itself with deleteLater once it finds a dialog. It polls
    // every 5 ms because the form only appears after Run has started and the script has reached
    // ShowModal.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        // activeModalWidget stays null until ShowModal runs its own event loop. A modal widget
        // that is not a QDialog is ignored, and polling goes on.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Stopping before act runs means act fires only once, even though a click inside act
            // can run the event loop again.
            poll->stop();
            poll->deleteLater();
            act(*dialog);
        }
    });
    poll->start();
    // Whatever dialog is modal after 20 seconds is rejected, which makes its ShowModal return like
    // a closed window. A test whose act never closes the form then fails on its expectations
    // instead of waiting forever.
    QTimer::singleShot(20000, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
}

template <class W>
W* Find(QDialog& dialog, const char* name) {
    // The lookup is by object name, which the script sets through Name. A missing widget is
    // recorded as a failure that shows the name, and null is still returned.
    W* widget = dialog.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

class ScriptDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureWidgetsApplication();
        // The widgets application has to exist before any widget is made. data.result points at
        // the fixture's own result member, which lives exactly as long as data.
        test::LoadDemoResult(result);
        data.result = &result;
    }
    // Runs the script with the dialog classes; gives the output, `error` the first error entry.
    std::string Run(const std::string& script, std::string* error = nullptr) {
        // Clearing the output keeps an earlier Run in the same test from leaking into this one's
        // result.
        data.output.clear();
        // The callback registers TForm, TEdit and the other dialog classes on the engine built for
        // this run only.
        const TTemplateScriptOutcome outcome =
            RunTemplateScript(script, "", data, [](TScriptEngine& engine) { RegisterDialogClasses(engine); });
        if (error) {
            *error = outcome.errors.empty() ? std::string() : outcome.errors.front();
        } else {
            // Without an error pointer, any error fails the test. The streamed front() is
            // evaluated only when the expectation fails, which is when errors is not empty.
            EXPECT_TRUE(outcome.errors.empty()) << outcome.errors.front();
        }
        return data.output;
    }

    // Declared first, the German settings are active before result and data are built and are
    // restored only after both are destroyed. Expected texts such as 1.234,50 and 24.12.2024
    // depend on this.
    ScopedFormatSettings german{GermanFormatSettings()};
    TFastJSON result;
    TScriptData data;
};

// The script makes one control of each kind, names it so the test can find it, and sets a starting
// value. After ShowModal returns, it joins every value into one line separated by pipes. OkClick
// counts clicks and changes the label caption, so the output proves the handler ran before the
// form closed. OnClick is given the handler's name as a string.
const char* const kQuestionForm = R"(var
  F: TForm;
  L: TLabel;
  E: TEdit;
  CB: TComboBox;
  C: TCheckBox;
  M: TMemo;
  X: TI_CFloatEdit;
  D: TDCDateEdit;
  B: TButton;
  R, Clicks: Integer;

procedure OkClick(Sender: TObject);
begin
  Clicks := Clicks + 1;
  L.Caption := 'geklickt';
end;

function YesNo(Value: Boolean): string;
begin
  if Value then Result := 'J' else Result := 'N';
end;

begin
  F := TForm.Create(nil);
  F.Caption := 'Frage';
  F.Width := 320;
  F.Height := 260;
  F.Position := poScreenCenter;
  L := TLabel.Create(F);
  L.Parent := F;
  L.Caption := 'Bitte w'#228'hlen';
  E := TEdit.Create(F);
  E.Parent := F;
  E.Name := 'Edit1';
  E.Top := 20;
  E.Text := 'vorher';
  CB := TComboBox.Create(F);
  CB.Parent := F;
  CB.Name := 'Combo1';
  CB.Top := 50;
  CB.Style := csDropDownList;
  CB.Items.Add('eins');
  CB.Items.Add('zwei');
  CB.ItemIndex := 0;
  C := TCheckBox.Create(F);
  C.Parent := F;
  C.Name := 'Check1';
  C.Top := 80;
  C.Caption := 'Mit Steuer';
  M := TMemo.Create(F);
  M.Parent := F;
  M.Name := 'Memo1';
  M.Top := 110;
  M.Lines.Add('Zeile 1');
  X := TI_CFloatEdit.Create(F);
  X.Parent := F;
  X.Name := 'Float1';
  X.Top := 170;
  D := TDCDateEdit.Create(F);
  D.Parent := F;
  D.Name := 'Date1';
  D.Top := 200;
  D.Date := EncodeDate(2024, 3, 5);
  B := TButton.Create(F);
  B.Parent := F;
  B.Name := 'OK';
  B.Caption := 'OK';
  B.Left := 220;
  B.ModalResult := mrOk;
  B.OnClick := 'OkClick';
  R := F.ShowModal;
  AddResult(IntToStr(R) + '|' + E.Text + '|' + IntToStr(CB.ItemIndex) + '|' + CB.Text + '|' +
    YesNo(C.Checked) + '|' + M.Lines.Text + '|' + FloatToStr(X.Value) + '|' +
    FormatDateTime('dd.mm.yyyy', D.Date) + '|' + IntToStr(Clicks) + '|' + L.Caption);
  F.Free;
end.
)";

TEST_F(ScriptDialogsTest, AFormShowsItsControlsAndGivesBackWhatTheUserEntered) {
    // These record the form as the script left it, before the simulated user changes anything.
    // They are checked only after Run, because the callback runs inside the script's modal loop.
    QString titleSeen, comboItems, memoSeen, floatSeen, dateSeen, labelSeen;
    WhenFormOpens([&](QDialog& form) {
        titleSeen = form.windowTitle();
        // The label was given no Name in the script, so it is found by type alone.
        labelSeen = form.findChild<QLabel*>()->text();
        auto* combo = Find<QComboBox>(form, "Combo1");
        comboItems = combo->itemText(0) + "," + combo->itemText(1) + "," + QString::number(combo->currentIndex());
        memoSeen = Find<QPlainTextEdit>(form, "Memo1")->toPlainText();
        floatSeen = Find<QLineEdit>(form, "Float1")->text();
        dateSeen = Find<QDateEdit>(form, "Date1")->date().toString(Qt::ISODate);
        Find<QLineEdit>(form, "Edit1")->setText("nachher");
        combo->setCurrentIndex(1);
        Find<QCheckBox>(form, "Check1")->click();
        Find<QPlainTextEdit>(form, "Memo1")->appendPlainText("Zeile 2");
        // German input with a thousands dot and a decimal comma. FloatToStr later prints the value
        // back as 1234,5.
        Find<QLineEdit>(form, "Float1")->setText("1.234,5");
        Find<QDateEdit>(form, "Date1")->setDate(QDate(2024, 12, 24));
        // The click first runs OkClick and then closes the form with mrOk, which ShowModal returns
        // as 1.
        Find<QPushButton>(form, "OK")->click();
    });
    // Tracing the expected line: 1 is mrOk, index 1 is zwei, the clicked checkbox gives J, each
    // memo line ends with CRLF, Clicks is 1, and the label shows the caption set by the handler.
    EXPECT_EQ(Run(kQuestionForm), "1|nachher|1|zwei|J|Zeile 1\r\nZeile 2\r\n|1234,5|24.12.2024|1|geklickt");
    EXPECT_EQ(titleSeen, QString("Frage"));
    EXPECT_EQ(labelSeen, QString::fromUtf8("Bitte w\xC3\xA4hlen"));
    EXPECT_EQ(comboItems, QString("eins,zwei,0"));
    EXPECT_EQ(memoSeen, QString("Zeile 1"));
    // An untouched float edit shows two decimals: 0,00.
    EXPECT_EQ(floatSeen, QString("0,00"));
    EXPECT_EQ(dateSeen, QString("2024-03-05"));
}

TEST_F(ScriptDialogsTest, ClosingTheFormIsCancel) {
    // Rejecting the form is what closing its window does. ShowModal then returns 2.
    WhenFormOpens([](QDialog& form) { form.reject(); });
    EXPECT_EQ(Run("var F: TForm;\nbegin\n  F := TForm.Create(nil);\n  AddResult(IntToStr(F.ShowModal));\nend."), "2");
}

TEST_F(ScriptDialogsTest, AHandlerMaySetTheFormsModalResult) {
    // The handler sets ModalResult on the form rather than on the button, and that ends the modal
    // loop. ShowModal returns 6 for mrYes. Here the handler is attached with @JaClick instead of a
    // name string.
    WhenFormOpens([](QDialog& form) { Find<QPushButton>(form, "Ja")->click(); });
    EXPECT_EQ(Run("var F: TForm; B: TButton;\n"
                  "procedure JaClick(Sender: TObject);\nbegin\n  F.ModalResult := mrYes;\nend;\n"
                  "begin\n  F := TForm.Create(nil);\n  B := TButton.Create(F);\n  B.Parent := F;\n"
                  "  B.Name := 'Ja';\n  B.OnClick := @JaClick;\n  AddResult(IntToStr(F.ShowModal));\nend."),
              "6");
}

TEST_F(ScriptDialogsTest, AnErrorInAHandlerClosesTheFormAndEndsTheScript) {
    // Z is never assigned, so 1 div Z divides by zero inside the click handler.
    WhenFormOpens([](QDialog& form) { Find<QPushButton>(form, "Go")->click(); });
    const std::string script =
        "var F: TForm; B: TButton; Z: Integer;\n"
        "procedure GoClick(Sender: TObject);\nbegin\n  Z := 1 div Z;\nend;\n"
        "begin\n  F := TForm.Create(nil);\n  B := TButton.Create(F);\n  B.Parent := F;\n  B.Name := 'Go';\n"
        "  B.OnClick := 'GoClick';\n  F.ShowModal;\n  AddResult('weiter');\nend.";
    std::string error;
    // The failing handler closes the form and ends the script, so AddResult('weiter') never runs
    // and the output is empty.
    EXPECT_EQ(Run(script, &error), "");
    // The error text is the message joined directly to Code: and followed by the whole script
    // source.
    EXPECT_EQ(error, "Division durch NullCode: " + script);
    // No modal widget remains once Run returns, so the failed handler did not leave the form open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ScriptDialogsTest, TheExtraClassesStartAsTheirOriginalsDo) {
    // Freshly created controls report their defaults. An empty float edit reads 0,00 with value 0,
    // and after 1234.5 its text has a thousands dot and two decimals. The date edit starts at
    // today, and the flat button uses Tahoma at size 9. vALUE shows that the property name matched
    // regardless of case.
    const std::string out = Run(
        "var F: TForm; X: TI_CFloatEdit; D: TDCDateEdit; B: TFlatbutton;\n"
        "begin\n  F := TForm.Create(nil);\n"
        "  X := TI_CFloatEdit.Create(F);\n  AddResult(X.Text + '|' + FloatToStr(X.vALUE) + '|');\n"
        "  X.Value := 1234.5;\n  AddResult(X.Text + '|');\n"
        "  D := TDCDateEdit.Create(F);\n  if Trunc(D.Date) = Trunc(Date) then AddResult('heute|');\n"
        "  B := TFlatbutton.Create(F);\n  B.Caption := 'Los';\n  AddResult(B.Caption + '|' + B.Font.Name + '|' + IntToStr(B.Font.Size));\n"
        "  F.Free;\nend.");
    EXPECT_EQ(out, "0,00|0|1.234,50|heute|Los|Tahoma|9");
}

TEST_F(ScriptDialogsTest, EveryControlShowsTheTextItIsGiven) {
    struct TCase {
        const char* cls;
        const char* text;      // written to Caption
        const char* readBack;  // what Text reads afterwards
    };
    // Writing Caption and reading Text must reach the same text. TMemo reads back with CRLF
    // because its Text ends every line with one.
    const TCase cases[] = {
        {"TForm", "Titel", "Titel"},
        {"TLabel", "Name:", "Name:"},
        {"TEdit", "Eingabe", "Eingabe"},
        {"TButton", "OK", "OK"},
        {"TCheckBox", "Mit Steuer", "Mit Steuer"},
        {"TComboBox", "frei", "frei"},
        {"TMemo", "Zeile", "Zeile\r\n"},
        {"TPanel", "Summe", "Summe"},
        {"TFlatbutton", "Los", "Los"},
        {"TDCDateEdit", "05.03.2024", "05.03.2024"},
        {"TI_CFloatEdit", "12,50", "12,50"},
    };
    for (const TCase& c : cases) {
        // Each class runs in its own script with a nil owner, and the script frees it.
        const std::string out = Run(std::string("var C: ") + c.cls + ";\nbegin\n  C := " + c.cls +
                                    ".Create(nil);\n  C.Caption := '" + c.text +
                                    "';\n  AddResult(C.Text);\n  C.Free;\nend.");
        EXPECT_EQ(out, c.readBack) << c.cls;
    }
}

TEST_F(ScriptDialogsTest, FloatEditIsRightAlignedBoldAndTheFlatButtonHasItsColour) {
    // The styling is checked on the live Qt widgets while the form is open. accept then ends
    // ShowModal so Run can finish.
    WhenFormOpens([](QDialog& form) {
        auto* edit = Find<QLineEdit>(form, "Float1");
        EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
        EXPECT_TRUE(edit->font().bold());
        EXPECT_EQ(edit->font().family(), QString("Tahoma"));
        auto* flat = Find<QPushButton>(form, "Flat1");
        EXPECT_TRUE(flat->isFlat());
        // The colour only has to appear somewhere in the style sheet. The full sheet is printed on
        // failure.
        EXPECT_TRUE(flat->styleSheet().contains("#ffe179")) << flat->styleSheet().toStdString();
        form.accept();
    });
    Run("var F: TForm; X: TI_CFloatEdit; B: TFlatbutton;\n"
        "begin\n  F := TForm.Create(nil);\n  X := TI_CFloatEdit.Create(F);\n  X.Parent := F;\n  X.Name := 'Float1';\n"
        "  B := TFlatbutton.Create(F);\n  B.Parent := F;\n  B.Name := 'Flat1';\n  F.ShowModal;\nend.");
}

TEST_F(ScriptDialogsTest, FreedFormsAreGoneAndLeftoversGoWithTheRun) {
    const int before = QApplication::topLevelWidgets().size();
    // F is freed by the script, but G and its edit never are. An unchanged count of top-level
    // widgets therefore shows that leftover forms are destroyed with the run.
    Run("var F, G: TForm; E: TEdit;\nbegin\n  F := TForm.Create(nil);\n  F.Free;\n"
        "  G := TForm.Create(nil);\n  E := TEdit.Create(G);\n  E.Parent := G;\nend.");
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

TEST_F(ScriptDialogsTest, TemplatesRenderWithDialogsThroughTheHost) {
    WhenFormOpens([](QDialog& form) {
        Find<QLineEdit>(form, "Note")->setText("Bitte bis 30.06. zahlen");
        Find<QPushButton>(form, "OK")->click();
    });
    test::TRecordingWriter writer;
    TTemplateHost host;
    host.writer = &writer;
    // This goes through the template host rather than Run. registerClasses adds the dialog
    // classes, and the AddResult output reaches the recording writer as HTML.
    host.registerClasses = [](TScriptEngine& engine) { RegisterDialogClasses(engine); };
    TBLJSONObject job;
    const TTemplateRunResult run = RunTemplateText(
        "var F: TForm; E: TEdit; B: TButton;\nbegin\n  F := TForm.Create(nil);\n  E := TEdit.Create(F);\n"
        "  E.Parent := F;\n  E.Name := 'Note';\n  B := TButton.Create(F);\n  B.Parent := F;\n  B.Name := 'OK';\n"
        "  B.ModalResult := mrOk;\n  if F.ShowModal = mrOk then AddResult('<p>' + E.Text + '</p>');\n  F.Free;\nend.",
        "", host, "v1.rvf", result, job);
    EXPECT_EQ(run.errorText, "");
    EXPECT_EQ(writer.html, "<p>Bitte bis 30.06. zahlen</p>");
}

}  // namespace
}  // namespace zr
