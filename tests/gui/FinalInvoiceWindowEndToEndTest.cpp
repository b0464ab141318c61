// The final-invoice window end to end, in this process, against a real hostsim serving its demo database:
// the window wired as the program wires it, driven by mouse and keyboard, and what reached the host read
// back from hostsim's request log.
#include "GuiTestSupport.h"
#include "ModalDriver.h"
#include "WidgetDriver.h"

#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/grid/UDataGrid.h"
#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "gui/calc/UQueryContentsValidatorVisual.h"
#include "gui/common/UBusyCursor.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/UQtText.h"
#include "gui/dialogs/UDialogPictures.h"
#include "gui/dialogs/UNoteEditor.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "gui/dialogs/UTypeCaptionEdit.h"
#include "gui/finder/UFindBox.h"
#include "gui/finder/UVSTHelpers.h"
#include "gui/report/UHlp.h"
#include "gui/report/UScriptEditor.h"
#include "gui/report/UTemplateRunWindow.h"
#include "gui/shell/UGridModel.h"
#include "gui/shell/UPartPayMents.h"
#include "gui/shell/UProgram.h"
#include "platform/UInstanceLink.h"
#include "report/UReportRun.h"
#include "report/UTemplateFiles.h"
#include "report/render/UListingDocument.h"
#include "shell/UStartup.h"
#include "support/HostsimDemo.h"
#include "text/UAmountText.h"
#include "text/UFormat.h"
#include "text/UFormatSettings.h"

#include "gui/report/UQsci.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace zr {
namespace {

using test::kDemoLuid;

// The demo's cumulative series as its documents have it: each invoice repeats every position billed so far
// and deducts the one before. Amounts of the positions (net) and their tax rates.
constexpr double kNetThird = 600 + 400 + 500 + 400 + 600;  // the third's positions; the series' net in all
constexpr double kGrossFirst = 600 * 1.19 + 400 * 1.07;
constexpr double kGrossSecond = kGrossFirst + 500 * 1.19 + 300 * 1.07;
constexpr double kGrossThird = (600 + 500 + 400) * 1.19 + (400 + 600) * 1.07;

// Every message window, answered as it opens: its text and whether it was important. `act` may do more
// with one than read it (then it closes it itself, or leaves it to the recorder when it answers false).
class TMessageLog {
public:
    struct Entry {
        std::string text;
        bool important = false;
    };
    // Needs the application: call once it exists.
    void Start() {
        timer_ = std::make_unique<QTimer>();
        timer_->setInterval(5);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { Poll(); });
        timer_->start();
    }
    std::vector<Entry> seen;
    std::function<bool(TQuestionDlg&)> act;

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Entry& entry : seen) texts.push_back(entry.text);
        return texts;
    }

private:
    void Poll() {
        auto* dialog = qobject_cast<TQuestionDlg*>(QApplication::activeModalWidget());
        // Marked on the window itself: a later window may well be made at the address of a freed one.
        if (dialog == nullptr || !dialog->isVisible() || dialog->property(kSeen).toBool()) return;
        dialog->setProperty(kSeen, true);
        seen.push_back({dialog->HLSK->HtmlText(), dialog->ImageIndex() == kPictureImportant});
        if (act && act(*dialog)) return;
        dialog->close();
    }

    static constexpr const char* kSeen = "zrTestMessageSeen";
    std::unique_ptr<QTimer> timer_;
};

// Hands a drop to the window as the platform's drag does: to the widget under the point that takes drops
// (the widget there or the nearest of its parents), enter, move, drop. True when the drop was accepted.
bool DropAt(QWidget& window, QPoint inWindow, const QMimeData& data) {
    QWidget* target = window.childAt(inWindow);
    if (target == nullptr) target = &window;
    while (target != nullptr && !target->acceptDrops() && !target->isWindow()) target = target->parentWidget();
    if (target == nullptr || !target->acceptDrops()) return false;
    const QPointF at = target->mapFrom(&window, inWindow);
    const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction;
    QDragEnterEvent enter(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) return false;
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

class FinalInvoiceWindowEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureWidgetsApplication();
        messages_.Start();
        SetFormatSettings(GermanFormatSettings());
        demo_.SetUp("BL-E2E");
        ASSERT_FALSE(HasFatalFailure());
    }
    void TearDown() override {
        if (TFindBox* box = OpenFinder()) box->close();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<THlpFrm*>(window) != nullptr) window->close();
        CloseEverything();
        demo_.TearDown();
        SetFormatSettings(StartupFormatSettings());
    }

    // The program's start for the host's job, the window wired by the program's own services, shown; returns
    // once job loading has ended. The special print layout's first-start greeting (a message and the help
    // window) is left out unless `greeting` asks for it: one test covers it, the others start as a returning
    // user does.
    void OpenWindow(const std::vector<std::string>& hostOptions = {}, bool greeting = false) {
        demo_.Start(hostOptions);
        ASSERT_FALSE(HasFatalFailure());
        job_ = std::make_unique<TBLJSONObject>();
        startup_ = RunStartup(*job_);
        ASSERT_EQ(TStartDecision::FirstInstance, startup_.decision);
        TSessionServices services = programServices_.SessionServices();
        if (!greeting) services.installSpecialLayout = nullptr;
        window_ = std::make_unique<TPartPayMentsFrm>(*job_, services);
        programServices_.AttachWindow(window_.get());
        window_->PlaceInHostWindow();
        QSignalSpy loaded(window_.get(), &TPartPayMentsFrm::JobLoaded);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        ASSERT_TRUE(loaded.count() == 1 || loaded.wait(60000)) << "job loading did not end";
        // The banner slides in over the list after loading; clicks and drops wait until it rests.
        auto* slide = window_->findChild<QWidget*>("FlatPanelWarn")->findChild<QVariantAnimation*>();
        ASSERT_TRUE(QTest::qWaitFor([slide] { return !slide || slide->state() == QAbstractAnimation::Stopped; }, 5000));
    }

    template <class T>
    T* Control(const char* name) {
        T* control = window_->findChild<T*>(name);
        EXPECT_NE(nullptr, control) << name;
        return control;
    }
    TDataGrid& Grid() { return window_->Session().Grid(); }
    std::vector<std::string> GridIds() {
        std::vector<std::string> ids;
        for (int row = 1; row < Grid().RowCount(); ++row) ids.push_back(Grid().Cell("ID", row));
        return ids;
    }
    int ModelRowOfId(const std::string& id) {
        for (int row = 1; row < Grid().RowCount(); ++row)
            if (Grid().Cell("ID", row) == id) return TGridModel::ModelRow(row);
        return -1;
    }
    // The row button's menu of a row, its entry `entry` chosen.
    void ChooseFromRowMenu(int modelRow, const QString& entry) {
        bool chosen = false;
        test::ClickRowButton(Control<QTableView>("DG"), modelRow, [&](QMenu& menu) {
            for (QAction* action : menu.actions()) {
                if (action->text() != entry || chosen) continue;
                chosen = true;
                action->trigger();
            }
        });
        ASSERT_TRUE(chosen) << entry.toStdString();
    }
    // Types into the search box and presses Enter: the finder opens beside the window.
    TFindBox* Search(const char* text) {
        auto* box = Control<QComboBox>("DCFilter");
        box->setEditText(text);
        // Enter as the window system delivers it: to the combo box, which has the keyboard.
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Return);
        TFindBox* finder = OpenFinder();
        EXPECT_NE(nullptr, finder) << text;
        if (finder != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(finder));
        }
        return finder;
    }
    // Double-clicks a cell, replaces what its editor holds by `text` and presses Enter.
    void TypeIntoCell(int modelRow, const char* field, const QString& text) {
        auto* view = Control<QTableView>("DG");
        const QModelIndex index = view->model()->index(modelRow, Grid().ColumnByFieldName(field));
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        // The cell's editor (a line edit, or a spin box around one) lives on the grid's viewport while open.
        QWidget* editor = nullptr;
        for (QWidget* candidate : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (candidate->isVisible()) editor = candidate;
        ASSERT_NE(nullptr, editor) << "no editor opened on " << field;
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor)) spin->selectAll();
        QTest::keyClicks(editor, text);
        QPointer<QWidget> open(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid takes the text and closes the editor once the key has been handled.
        EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull() || !open->isVisible(); }, 10000)) << field;
    }
    // The window and the host of one start gone, for the next.
    void CloseEverything() {
        window_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        startup_.mutex.reset();
        demo_.Stop();
        std::filesystem::remove(demo_.LogFile());
    }
    bool WaitUntilClosed() {
        return QTest::qWaitFor([this] { return !window_->isVisible(); }, 30000);
    }

    test::THostsimDemo demo_;
    std::unique_ptr<TBLJSONObject> job_;
    TStartup startup_;
    TProgramServices programServices_;
    std::unique_ptr<TPartPayMentsFrm> window_;
    TMessageLog messages_;
};

const char* const kDetected =
    "Kumulierendes Verfahren</b> wurde erkannt.<br>Entsprechende Rechnungen wurden automatisch eingetragen.";

TEST_F(FinalInvoiceWindowEndToEndTest, TheDemoJobFromItsSeriesThroughSearchAndDropToTheTransfer) {
    OpenWindow();
    ASSERT_FALSE(HasFatalFailure());
    // Job loading found the linked cumulative series and entered it.
    ASSERT_EQ(1u, messages_.seen.size()) << ::testing::PrintToString(messages_.Texts());
    EXPECT_EQ(kDetected, messages_.seen[0].text);
    EXPECT_FALSE(messages_.seen[0].important);
    EXPECT_EQ((std::vector<std::string>{"201", "202", "203"}), GridIds());
    EXPECT_NEAR(kGrossFirst, ParseAmount(Grid().Cell("Brutto", 1)), 0.005);
    EXPECT_NEAR(kGrossSecond - kGrossFirst, ParseAmount(Grid().Cell("Brutto", 2)), 0.005);
    EXPECT_NEAR(kGrossThird - kGrossSecond, ParseAmount(Grid().Cell("Brutto", 3)), 0.005);
    EXPECT_EQ(ToQString("Summe: " + FormatFloat(AmountDisplayFormat, kGrossThird)),
              Control<QLabel>("PS_RB_VALUE")->text());
    EXPECT_NE(std::string::npos, FromQString(window_->windowTitle()).find("] [" + kDemoLuid + "] [Version:"));

    // The user takes the second and third out again and brings them back: the second through the finder's
    // button, the third dragged from the finder onto the grid.
    ChooseFromRowMenu(ModelRowOfId("203"), "Zeile entfernen");
    ChooseFromRowMenu(ModelRowOfId("202"), "Zeile entfernen");
    ASSERT_EQ(std::vector<std::string>{"201"}, GridIds());

    TFindBox* finder = Search("RE-2024-0102");
    ASSERT_NE(nullptr, finder);
    const QModelIndex second = finder->Tree->Model()->IndexOfKey("202");
    ASSERT_TRUE(second.isValid());
    EXPECT_FALSE(finder->Tree->Model()->IndexOfKey("203").isValid()) << "the search words filter";
    finder->Tree->setCurrentIndex(second);
    QTest::mouseClick(finder->FlatButton1, Qt::LeftButton);
    ASSERT_EQ((std::vector<std::string>{"201", "202"}), GridIds());
    // The host's order-number prefix setting (3) cuts "RE-" in the finder's captions only: the list shows the
    // number as the customer received it, as the detection enters it.
    EXPECT_EQ("RE-2024-0102", Grid().Cell("Number", 2));
    EXPECT_NEAR(kGrossSecond - kGrossFirst, ParseAmount(Grid().Cell("Brutto", 2)), 0.005);

    finder = Search("3. Abschlagsrechnung");
    ASSERT_NE(nullptr, finder);
    const QModelIndex third = finder->Tree->Model()->IndexOfKey("203");
    ASSERT_TRUE(third.isValid());
    std::unique_ptr<QMimeData> dragged(finder->Tree->DragData(third));
    ASSERT_TRUE(dragged);
    auto* view = Control<QTableView>("DG");
    // Near the grid's right edge: the banner floats at the window's left and may still be sliding in over
    // the middle of the grid.
    const QRect area = view->viewport()->rect();
    const QPoint onGrid = view->viewport()->mapTo(window_.get(), QPoint(area.right() - 10, area.center().y()));
    ASSERT_TRUE(view->isAncestorOf(window_->childAt(onGrid)));
    // Text dragged from elsewhere is refused; the finder's record is taken.
    QMimeData foreign;
    foreign.setText("RE-2024-0103");
    EXPECT_FALSE(DropAt(*window_, onGrid, foreign));
    ASSERT_EQ((std::vector<std::string>{"201", "202"}), GridIds());
    EXPECT_TRUE(DropAt(*window_, onGrid, *dragged)) << "the grid refused the finder's drop";
    ASSERT_EQ((std::vector<std::string>{"201", "202", "203"}), GridIds());
    EXPECT_EQ("RE-2024-0103", Grid().Cell("Number", 3));
    // Both searches are in the box's history, once each.
    auto* box = Control<QComboBox>("DCFilter");
    EXPECT_GE(box->findText("RE-2024-0102"), 0);
    EXPECT_GE(box->findText("3. Abschlagsrechnung"), 0);
    finder->close();

    // A payment the host does not know, typed by hand into the row Down adds below the last one, and its
    // amount corrected afterwards.
    auto* grid = Control<QTableView>("DG");
    const int rowsBefore = Grid().RowCount();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, Grid().ColumnByFieldName("Number")));
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(rowsBefore + 1, Grid().RowCount());
    const int typed = TGridModel::ModelRow(Grid().RowCount() - 1);
    EXPECT_EQ(typed, grid->currentIndex().row());
    TypeIntoCell(typed, "Pos", "4");
    TypeIntoCell(typed, "Number", "Barzahlung");
    TypeIntoCell(typed, "Date", "1.7.24");
    // Typed as the list shows amounts, with a thousands point.
    TypeIntoCell(typed, "Brutto", "1.100,50");
    ASSERT_FALSE(HasFatalFailure());
    const int typedRow = TGridModel::GridRow(typed);
    EXPECT_EQ("1100,50", Grid().Cell("Brutto", typedRow));
    EXPECT_EQ(ToQString("Summe: " + FormatFloat(AmountDisplayFormat, kGrossThird + 1100.5)),
              Control<QLabel>("PS_RB_VALUE")->text());
    TypeIntoCell(typed, "Brutto", "119");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ("01.07.2024", Grid().Cell("Date", typedRow));
    EXPECT_EQ("Barzahlung", Grid().Cell("Number", typedRow));
    EXPECT_EQ("", Grid().Cell("ID", typedRow));
    EXPECT_NEAR(119, ParseAmount(Grid().Cell("Brutto", typedRow)), 0.001) << Grid().Cell("Brutto", typedRow);
    const double listSum = kGrossThird + 119;
    EXPECT_EQ(ToQString("Summe: " + FormatFloat(AmountDisplayFormat, listSum)), Control<QLabel>("PS_RB_VALUE")->text());
    // Tab after the list's last cell goes on to the job's link below it, not round to the first cell.
    QApplication::setActiveWindow(window_.get());
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentIndex(grid->model()->index(typed, Grid().ColumnByFieldName("Brutto")));
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(Control<QWidget>("HLINFO"), QApplication::focusWidget());

    // The check finds nothing to mend.
    messages_.seen.clear();
    test::ClickLink(*Control<THTMLabel>("HTMLabel1"), "c");
    ASSERT_EQ(std::vector<std::string>{"Keine Fehler hier entdeckt."}, messages_.Texts());
    EXPECT_FALSE(messages_.seen[0].important);
    EXPECT_EQ(5, Grid().RowCount());

    // The transfer: the print name asked on the way, the listing rendered, the window closed.
    messages_.seen.clear();
    bool nameAsked = false;
    const QRect frame = window_->frameGeometry();
    const int bottomPanel = Control<QWidget>("Panel2")->height();
    test::WhenModalOpens<TTypeCaptionEdit>([&](TTypeCaptionEdit& editor) {
        nameAsked = true;
        // Asked on the way, the editor sits just above the window's bottom panel.
        EXPECT_EQ(frame.bottom() + 1 - bottomPanel - 20, editor.frameGeometry().bottom() + 1);
        editor.DCFilter->setEditText("Schlussrechnung Umbau");
        editor.fok->click();
    });
    QTest::mouseClick(Control<QPushButton>("fok"), Qt::LeftButton);
    EXPECT_TRUE(WaitUntilClosed());
    EXPECT_TRUE(messages_.seen.empty()) << ::testing::PrintToString(messages_.Texts());
    EXPECT_TRUE(nameAsked);
    EXPECT_EQ(0, BusyCursorDepth());

    // The free payment's net at the invoice's highest rate, 19 %.
    const double net = kNetThird + 119 / 1.19;
    ASSERT_NEAR(2600, net, 1e-9);
    ASSERT_NEAR(2974, listSum, 1e-9);
    EXPECT_EQ(std::vector<std::string>{"{\"LUID\":\"" + kDemoLuid +
                                       "\",\"Text\":\"<Auflistung>\",\"Brutto\":2974,\"Netto\":\"2600\"}"},
              demo_.Logged("PARTPAYMENTS"));
    EXPECT_EQ(std::vector<std::string>{"Schlussrechnung Umbau"}, demo_.Logged("PrintName"));
    for (const char* file : {"v1.file", "v1.rvf", "j1.json"}) EXPECT_TRUE(FileExistsEx(demo_.JobFile(file))) << file;
    EXPECT_TRUE(FileExistsEx(ReportWorkFolder() + "JBL.json"));
    EXPECT_FALSE(window_->Session().ListChanged());

    // The saved result: the list's amounts, one element per row, the typed payment as a free entry.
    TFastJSON result;
    result.LoadFromFile(demo_.JobFile("j1.json"));
    EXPECT_NEAR(listSum, result.Values("Brutto").AsNumber(), 1e-6);
    EXPECT_NEAR(net, result.Values("Netto").AsNumber(), 1e-6);
    ASSERT_TRUE(result.HasKey("Items"));
    TJsonArray& items = result.Values("Items").AsArray();
    ASSERT_EQ(4, items.Count());
    int free = 0;
    for (int i = 0; i < items.Count(); ++i) {
        TJsonObject& item = items.Elements(i).AsObject();
        if (item.Find("FreeInput") == nullptr) continue;
        ++free;
        EXPECT_EQ("Barzahlung", item.Find("ID_ORDER")->AsString());
        EXPECT_NEAR(119, item.Find("SummeBrutto")->AsNumber(), 1e-9);
    }
    EXPECT_EQ(1, free);
}

TEST_F(FinalInvoiceWindowEndToEndTest, TheFirstJobOfADatabaseFolderInstallsTheSpecialLayoutAndOpensTheHelp) {
    OpenWindow({}, true);
    ASSERT_FALSE(HasFatalFailure());
    const std::string created = "endrechnung_automatisch_erstellt";
    ASSERT_EQ(2u, messages_.seen.size()) << ::testing::PrintToString(messages_.Texts());
    EXPECT_EQ("</b>Wir haben f\xFCr Sie ein \"Spezielles Drucklayout\" erstellt.<br>Das ist eine Kopie Ihres "
              "Hauptlayouts und enth\xE4lt einen ge\xE4nderten Summenabschnitt.<br>Der Name lautet:<b><br>" + created,
              messages_.seen[0].text);
    EXPECT_FALSE(messages_.seen[0].important);
    EXPECT_EQ(kDetected, messages_.seen[1].text);
    for (const char* suffix : {"_superlayout.da1", "_superlayout.da2"})
        EXPECT_TRUE(FileExistsEx(demo_.DbFolder() + created + suffix)) << suffix;
    bool helpOpen = false;
    for (QWidget* window : QApplication::topLevelWidgets())
        helpOpen = helpOpen || (qobject_cast<THlpFrm*>(window) != nullptr && window->isVisible());
    EXPECT_TRUE(helpOpen);
}

TEST_F(FinalInvoiceWindowEndToEndTest, ATemplateThatRunsForeverIsCancelledAndOpensTheEditorWhereItStood) {
    OpenWindow();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(std::vector<std::string>{kDetected}, messages_.Texts());
    messages_.seen.clear();
    Control<QCheckBox>("sCheckBox_TypeNameChange")->setChecked(false);
    const std::string dbPath = window_->Session().DBPath();
    SaveLinesRetry({"var i: Integer;", "begin", "  while True do", "    i := 1;", "end."}, UserTemplateFile(dbPath));

    bool runWindowShown = false;
    test::WhenModalOpens<TTemplateRunWindow>([&](TTemplateRunWindow& window) {
        runWindowShown = true;
        EXPECT_EQ("Abbrechen", window.CancelButton()->text().toStdString());
        QTest::mouseClick(window.CancelButton(), Qt::LeftButton);
    });
    int editorLine = -1;
    bool editorOpened = false;
    test::WhenModalOpens<TScriptEditor>([&](TScriptEditor& editor) {
        editorOpened = true;
        int index = 0;
        editor.SynMemo1->getCursorPosition(&editorLine, &index);
        editor.close();
    });
    QTest::mouseClick(Control<QPushButton>("fok"), Qt::LeftButton);

    EXPECT_TRUE(runWindowShown);
    ASSERT_EQ(1u, messages_.seen.size()) << ::testing::PrintToString(messages_.Texts());
    EXPECT_TRUE(messages_.seen[0].important);
    EXPECT_EQ(0u, messages_.seen[0].text.find("</b>Leider ein Fehler:<b><br>")) << messages_.seen[0].text;
    EXPECT_NE(std::string::npos, messages_.seen[0].text.find("Script abgebrochen")) << messages_.seen[0].text;
    ASSERT_TRUE(editorOpened);
    // The loop's lines (0-based 2 and 3): where the run stood when it was ended.
    EXPECT_TRUE(editorLine == 2 || editorLine == 3) << editorLine;
    // The host has the amounts; the list is saved, the result is not, and the window stays for another try.
    EXPECT_EQ(1u, demo_.Logged("PARTPAYMENTS").size());
    EXPECT_TRUE(FileExistsEx(demo_.JobFile("v1.file")));
    EXPECT_FALSE(FileExistsEx(demo_.JobFile("j1.json")));
    QApplication::processEvents();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(nullptr, window_->findChild<TTemplateRunWindow*>()) << "the run window goes with its run";
    EXPECT_EQ(0, BusyCursorDepth());
}

TEST_F(FinalInvoiceWindowEndToEndTest, TheCheckReportsLinkOpensItsExplanation) {
    OpenWindow();
    ASSERT_FALSE(HasFatalFailure());
    messages_.seen.clear();
    // Without the first invoice the list looks cumulative but not throughout.
    ChooseFromRowMenu(ModelRowOfId("201"), "Zeile entfernen");
    ASSERT_EQ((std::vector<std::string>{"202", "203"}), GridIds());
    const std::string explanation =
        "Beim kumulierenden Verfahren muss ab der 2. Rechnung immer ein Akontoeintrag enthalten sein.";
    messages_.act = [&](TQuestionDlg& dialog) {
        if (dialog.HLSK->HtmlText().rfind("Ergebnis der Pr\xFC" "fung", 0) != 0) return false;
        QPointer<TQuestionDlg> report(&dialog);
        // Clicked once the recorder has let go of the report, so that it sees the explanation open over it.
        QTimer::singleShot(0, &dialog, [report, explanation] {
            test::ClickLink(*report->HLSK, ToQString(explanation));
            if (report) report->close();
        });
        return true;
    };
    test::ClickLink(*Control<THTMLabel>("HTMLabel1"), "c");
    ASSERT_EQ(2u, messages_.seen.size()) << ::testing::PrintToString(messages_.Texts());
    EXPECT_EQ("Ergebnis der Pr\xFC" "fung<br></b><IND x=\"3\">- <font color=\"clblue\" /font>Das ist nur ein "
              "Hinweis:<font color=\"clblack\" /font><br>Anscheinend benutzen Sie das <A href=\"" +
                  explanation +
                  "\">kumulierende Verfahren</A><br>Es wurde nicht bei allen Rechnungen Akonto benutzt.<br>",
              messages_.seen[0].text);
    EXPECT_FALSE(messages_.seen[0].important);
    EXPECT_EQ(explanation, messages_.seen[1].text);
    EXPECT_FALSE(messages_.seen[1].important);
    EXPECT_EQ((std::vector<std::string>{"202", "203"}), GridIds()) << "hints change nothing";
}

TEST_F(FinalInvoiceWindowEndToEndTest, TheInstructionLinksOpenHelpNotesAndTheValidator) {
    OpenWindow();
    ASSERT_FALSE(HasFatalFailure());
    messages_.seen.clear();
    auto* links = Control<THTMLabel>("HTMLabel1");

    test::ClickLink(*links, "h");
    THlpFrm* help = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<THlpFrm*>(window); frame && frame->isVisible()) help = frame;
    ASSERT_NE(nullptr, help) << "no help window";
    EXPECT_EQ(window_->Session().DBPath(), help->DBPath());
    EXPECT_EQ(window_->frameGeometry().topLeft() + QPoint(THlpFrm::kOwnerOffset, THlpFrm::kOwnerOffset),
              help->frameGeometry().topLeft());
    help->close();

    bool notesOpened = false;
    test::WhenModalOpens<TNoteEditor>([&](TNoteEditor& notes) {
        notesOpened = true;
        notes.close();
    });
    test::ClickLink(*links, "n");
    EXPECT_TRUE(notesOpened);
    EXPECT_FALSE(window_->Session().LinkUID().empty());

    std::string report;
    test::WhenModalOpens<TQueryContentsValidatorVisual>([&](TQueryContentsValidatorVisual& validator) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !validator.ReportHtml().empty(); }, 30000));
        report = validator.ReportHtml();
        validator.close();
    });
    test::ClickLink(*links, "cv");
    // The validator compares the positions of the listed invoices: the demo's third invoice lacks the tiles
    // of the second.
    EXPECT_NE(std::string::npos, report.find("<a href=\"202\">RE-2024-0102</a>")) << report;
    EXPECT_NE(std::string::npos, report.find("Fliesen Verkaufsraum, Material")) << report;
    EXPECT_TRUE(messages_.seen.empty()) << ::testing::PrintToString(messages_.Texts());
}

TEST_F(FinalInvoiceWindowEndToEndTest, NotesNeedTheJobsLinkId) {
    // An invoice of the other address: written without a link ID.
    OpenWindow({"--order", "204"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ("", window_->Session().LinkUID());
    ASSERT_FALSE(window_->Session().DBPath().empty());
    bool notesOpened = false;
    test::WhenModalOpens<TNoteEditor>([&](TNoteEditor& notes) {
        notesOpened = true;
        notes.close();
    });
    test::ClickLink(*Control<THTMLabel>("HTMLabel1"), "n");
    EXPECT_FALSE(notesOpened);
    EXPECT_TRUE(messages_.seen.empty()) << ::testing::PrintToString(messages_.Texts());
}

TEST_F(FinalInvoiceWindowEndToEndTest, JetztSendsThePrintNameAndTheTransferDoesNotAskAgain) {
    OpenWindow();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Control<QCheckBox>("sCheckBox_TypeNameChange")->isChecked());
    int editorsOpened = 0;
    const QRect frame = window_->frameGeometry();
    test::WhenModalOpens<TTypeCaptionEdit>([&](TTypeCaptionEdit& editor) {
        ++editorsOpened;
        // Asked through the link, it opens at the window's top.
        EXPECT_EQ(frame.top() + 10, editor.frameGeometry().top());
        editor.DCFilter->setEditText("  Schlussrechnung Laden ");
        editor.fok->click();
    });
    test::ClickLink(*Control<THTMLabel>("HTMLabel2"), "x");
    EXPECT_EQ(1, editorsOpened);
    // The host gets the box's text as it stands.
    EXPECT_EQ(std::vector<std::string>{"  Schlussrechnung Laden "}, demo_.Logged("PrintName"));

    // An editor that stays open is closed by its own watch after a while; none should open at all.
    test::WhenModalOpens<TTypeCaptionEdit>([&](TTypeCaptionEdit& editor) {
        ++editorsOpened;
        editor.close();
    });
    messages_.seen.clear();
    QTest::mouseClick(Control<QPushButton>("fok"), Qt::LeftButton);
    EXPECT_TRUE(WaitUntilClosed());
    EXPECT_EQ(1, editorsOpened);
    EXPECT_EQ(1u, demo_.Logged("PrintName").size());
    EXPECT_EQ(1u, demo_.Logged("PARTPAYMENTS").size());
}

TEST_F(FinalInvoiceWindowEndToEndTest, GoToOrderFromTheStatusLineAndTheRowMenu) {
    OpenWindow();
    ASSERT_FALSE(HasFatalFailure());
    messages_.seen.clear();

    test::ClickLink(*Control<THTMLabel>("HLINFO"), "x");
    ASSERT_TRUE(demo_.WaitForLogged("GOTOORDER", 1));
    EXPECT_EQ(std::vector<std::string>{"OrderID=210"}, demo_.Logged("GOTOORDER"));

    ChooseFromRowMenu(ModelRowOfId("202"), "Gehe zum Auftrag");
    ASSERT_TRUE(demo_.WaitForLogged("GOTOORDER", 2));
    EXPECT_EQ((std::vector<std::string>{"OrderID=210", "OrderID=202"}), demo_.Logged("GOTOORDER"));

    // A row typed by hand has no order to go to.
    const int typed = Grid().AppendRow();
    Grid().SetCell("Number", typed, "Barzahlung");
    Grid().SetCell("Brutto", typed, "50");
    ChooseFromRowMenu(TGridModel::ModelRow(typed), "Gehe zum Auftrag");
    ASSERT_EQ(1u, messages_.seen.size());
    EXPECT_EQ("<b>Das funktioniert nur, wenn die Rechnung \xFC" "ber \"Suchen\" hinzugef\xFCgt wurde.",
              messages_.seen[0].text);
    EXPECT_TRUE(messages_.seen[0].important);
    EXPECT_EQ(2u, demo_.Logged("GOTOORDER").size());
    EXPECT_TRUE(messages_.seen.size() == 1) << ::testing::PrintToString(messages_.Texts());
}

TEST_F(FinalInvoiceWindowEndToEndTest, AJobThatCannotBeLoadedSaysWhyAndTheWindowCloses) {
    const struct {
        std::vector<std::string> hostOptions;
        std::string message;
    } cases[] = {
        {{"--order", "999"}, "<b>Brelmo</b> fehlt."},
        {{"--version", "V.12544"}, "<b>Brelmo</b> Version zu klein."},
        {{"--order", "103"}, "Das ist keine Rechnung!"},
    };
    for (const auto& c : cases) {
        messages_.seen.clear();
        OpenWindow(c.hostOptions);
        ASSERT_FALSE(HasFatalFailure());
        // The stop's close needs no question: nothing of the user's is in the list.
        EXPECT_TRUE(WaitUntilClosed()) << c.message;
        ASSERT_EQ(1u, messages_.seen.size()) << ::testing::PrintToString(messages_.Texts());
        EXPECT_EQ(c.message, messages_.seen[0].text);
        EXPECT_TRUE(messages_.seen[0].important);
        EXPECT_TRUE(demo_.Logged("PARTPAYMENTS").empty());
        CloseEverything();
    }
}

TEST_F(FinalInvoiceWindowEndToEndTest, AnEmptiedListIsNotTransferredAndTheWindowStays) {
    OpenWindow();
    ASSERT_FALSE(HasFatalFailure());
    for (const char* id : {"203", "202", "201"}) ChooseFromRowMenu(ModelRowOfId(id), "Zeile entfernen");
    messages_.seen.clear();
    QTest::mouseClick(Control<QPushButton>("fok"), Qt::LeftButton);
    ASSERT_EQ(std::vector<std::string>{"Die Summe darf nicht <b>kleiner/gleich 0</b> sein!"}, messages_.Texts());
    EXPECT_TRUE(messages_.seen[0].important);
    EXPECT_TRUE(demo_.Logged("PARTPAYMENTS").empty());
    // A close would have been posted: what is pending is handled, and the window is still there.
    QApplication::processEvents();
    EXPECT_TRUE(window_->isVisible()) << "the window stays open";
    EXPECT_FALSE(FileExistsEx(demo_.JobFile("j1.json")));
    EXPECT_EQ(0, BusyCursorDepth());
}

// The detection changed the list after job loading took its fingerprint: closing asks whether to save.
TEST_F(FinalInvoiceWindowEndToEndTest, ClosingTheDetectedListAsksAndJaTransfersIt) {
    const std::string question = "</b>Der Inhalt wurde ge\xE4ndert.<b><br>Jetzt speichern?";
    for (const bool save : {false, true}) {
        OpenWindow();
        ASSERT_FALSE(HasFatalFailure());
        Control<QCheckBox>("sCheckBox_TypeNameChange")->setChecked(false);
        // Escape on the question first: the window stays with the list, nothing went to the host.
        messages_.seen.clear();
        messages_.act = [&](TQuestionDlg& dialog) {
            if (dialog.HLSK->HtmlText() != question) return false;
            test::SendKey(dialog, Qt::Key_Escape);
            return true;
        };
        EXPECT_FALSE(window_->close()) << save;
        QApplication::processEvents();
        EXPECT_TRUE(window_->isVisible()) << save;
        EXPECT_EQ((std::vector<std::string>{"201", "202", "203"}), GridIds()) << save;
        EXPECT_TRUE(demo_.Logged("PARTPAYMENTS").empty()) << save;
        messages_.seen.clear();
        messages_.act = [&](TQuestionDlg& dialog) {
            if (dialog.HLSK->HtmlText() != question) return false;
            (save ? dialog.FOK : dialog.FCANCEL)->click();
            return true;
        };
        window_->close();
        EXPECT_TRUE(WaitUntilClosed()) << save;
        ASSERT_EQ(std::vector<std::string>{question}, messages_.Texts()) << save;
        EXPECT_TRUE(messages_.seen[0].important);
        if (save) {
            EXPECT_EQ(std::vector<std::string>{"{\"LUID\":\"" + kDemoLuid +
                                               "\",\"Text\":\"<Auflistung>\",\"Brutto\":2855,\"Netto\":\"2500\"}"},
                      demo_.Logged("PARTPAYMENTS"));
            EXPECT_TRUE(FileExistsEx(demo_.JobFile("j1.json")));
        } else {
            EXPECT_TRUE(demo_.Logged("PARTPAYMENTS").empty());
            EXPECT_FALSE(FileExistsEx(demo_.JobFile("j1.json")));
        }
        // Either way the window kept its state for the next start.
        EXPECT_TRUE(FileExistsEx(ColumnLayoutFile())) << save;
        messages_.act = nullptr;
        CloseEverything();
    }
}

}  // namespace
}  // namespace zr
