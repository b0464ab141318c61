// The contents validator's window: its form, the accuracy setting, the report built once the window is
// on screen and again on a new accuracy, the links, and how the report is handed to Qt's importer.
#include "GuiTestSupport.h"

#include "calc/UContentsValidator.h"
#include "data/grid/UDataGrid.h"
#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "data/table/UVirtualDataset.h"
#include "gui/calc/UQueryContentsValidatorVisual.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/UQtText.h"
#include "shell/USettingsStore.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QTextDocument>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>

namespace zr {
namespace {

using test::ScopedEnv;
using test::ScratchFolder;

// Builds the text of a one-order document: an "Order" array holding a single object with the given
// ID and PrintUID, an "Adress" array with one entry, and one part per description, each with an
// empty TypLine and a Total of 10.0. The result comes from ToText(true), so both the loaded job
// and the file the request writes share one shape.
std::string Order(int id, const char* printUid, std::initializer_list<const char*> descriptions) {
    TFastJSON document;
    TJsonObject& order = document.Values("Order").AsArray().AddValue().AsObject();
    order.AddMember("ID", static_cast<int32_t>(id));
    order.AddMember("PrintUID", printUid);
    order.AddMember("Adress").Value().AsArray().AddValue().AsObject().AddMember("ID", 1);
    TJsonArray& parts = order.AddMember("Parts").Value().AsArray();
    for (const char* description : descriptions) {
        TJsonObject& part = parts.AddValue().AsObject();
        part.AddMember("TypLine", "");
        part.AddMember("Description1", description);
        part.AddMember("Total", 10.0);
    }
    return document.ToText(true);
}

// Records the links instead of asking a host.
class TRecordingValidator : public TQueryContentsValidatorVisual {
public:
    using TQueryContentsValidatorVisual::TQueryContentsValidatorVisual;
    // Each link the report view passes to RVJump, as its string form, in the order of the clicks.
    std::vector<std::string> jumps;

protected:
    // Overrides the jump so a click only records the URL text; the test then compares the list.
    void RVJump(const QUrl& link) override { jumps.push_back(FromQString(link.toString())); }
};

class QueryContentsValidatorVisualTest : public ::testing::Test {
protected:
    // Points the settings store at a scratch folder so stored accuracies from one test never reach
    // another, then gives the grid one row whose ID "12" names the earlier document the request
    // writes.
    void SetUp() override {
        test::EnsureWidgetsApplication();
        previousSettings_ = SettingsFolderInUse();
        SetSettingsFolder(settings_.Path());
        grid_.SetCell("ID", grid_.AppendRow(), "12");
        // 17 lost "Fliesen"; "Estrich Backstube neu" is 84 % like "Estrich Backstube".
        job_.Load(Order(17, "0", {"Abbruch", "Estrich Backstube neu"}), true);
    }
    // Restores the settings folder that was in use before SetUp.
    void TearDown() override { SetSettingsFolder(previousSettings_); }

    // Returns the callback the validator uses to fetch the earlier document. Each call counts
    // itself in requests_ and writes "12.json" into the folder it is given, holding order 12 with
    // all three parts, so the validator can compare the job against it.
    TOrderDocumentRequest Request() {
        return [this](const std::string&, TVirtualDataSet&, const std::string& folder) {
            ++requests_;
            std::ofstream(folder + "12.json", std::ios::binary) << Order(12, "5", {"Abbruch", "Estrich Backstube", "Fliesen"});
        };
    }

    ScratchFolder temp_;
    // Members are initialised in declaration order, so temp_ already exists when its path is put
    // into TMPDIR.
    ScopedEnv tmpdir_{"TMPDIR", temp_.Path()};
    ScratchFolder settings_;
    std::string previousSettings_;
    TDataGrid grid_{FinalInvoiceGridColumns()};
    TBLJSONObject job_;
    int requests_ = 0;
};

// Checks the form as built, without showing it: title, modality, size, the group box and its five
// accuracy choices, and a starting index of 0, which reads as a threshold of 70.
TEST_F(QueryContentsValidatorVisualTest, TheFormHasItsControls) {
    TQueryContentsValidatorVisual form(grid_, job_, Request());
    EXPECT_EQ(FromQString(form.windowTitle()), "Pr\xFC" "fen");
    EXPECT_TRUE(form.isModal());
    EXPECT_EQ(form.size(), QSize(739, 514));
    EXPECT_EQ(form.Panel1->objectName(), "Panel1");
    EXPECT_EQ(form.GroupBox1->title(), "Vergleichsgenauigkeit:");
    EXPECT_TRUE(form.GroupBox1->font().bold());
    EXPECT_EQ(form.GroupBox1->geometry(), QRect(8, 4, 173, 61));
    EXPECT_EQ(form.ComboBox1->geometry().topLeft(), QPoint(12, 24));
    EXPECT_EQ(form.ComboBox1->width(), 145);
    std::vector<std::string> items;
    for (int i = 0; i < form.ComboBox1->count(); ++i) items.push_back(FromQString(form.ComboBox1->itemText(i)));
    EXPECT_EQ(items, (std::vector<std::string>{"70%", "75%", "80%", "85%", "90%"}));
    EXPECT_EQ(form.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(form.Threshold(), 70);
    // The label's text ends with an unterminated "<br", which ends the line and shows nothing.
    EXPECT_EQ(FromQString(form.HTMLabel1->PlainText()).substr(0, 40), "Dieser Programmteil kann hilfreich sein,");
    EXPECT_EQ(FromQString(form.HTMLabel1->PlainText()).find("<br"), std::string::npos);
    EXPECT_NE(FromQString(form.HTMLabel1->PlainText()).find("vorherigen Dokument enthalten sind."), std::string::npos);
    EXPECT_TRUE(form.RV->isReadOnly());
    EXPECT_EQ(requests_, 0) << "nothing is asked before the window is on screen";
}

// A stored index of 3 selects the fourth choice, "85%", so the threshold starts at 85. At 85 the
// 84 % match does not count, and "Estrich Backstube" is reported next to "Fliesen".
TEST_F(QueryContentsValidatorVisualTest, TheReportFollowsTheShowingAndEveryNewAccuracy) {
    WriteIntSetting("sa_Levenshtein.perc", 3);
    TRecordingValidator form(grid_, job_, Request());
    EXPECT_EQ(form.Threshold(), 85);
    form.show();
    EXPECT_TRUE(form.ReportHtml().empty()) << "the report waits until the window is on screen";
    // The first report is built only after show(), so the test waits for the request with
    // QTRY_COMPARE.
    QTRY_COMPARE(requests_, 1);
    EXPECT_NE(form.ReportHtml().find(">Estrich Backstube<"), std::string::npos) << "84 % is not above 85 %";
    EXPECT_NE(form.ReportHtml().find(">Fliesen<"), std::string::npos);
    EXPECT_NE(form.RV->toPlainText().indexOf("Einige Positionen scheinen zu fehlen."), -1);

    // Changing the index rebuilds at once, with no waiting. The new index, not the percentage, is
    // stored, and at 70 the 84 % match counts, so only "Fliesen" stays missing.
    form.ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(requests_, 2) << "a new accuracy asks the host again";
    EXPECT_EQ(ReadIntSetting("sa_Levenshtein.perc", -1), 0);
    EXPECT_EQ(form.ReportHtml().find(">Estrich Backstube<"), std::string::npos);
    EXPECT_NE(form.ReportHtml().find(">Fliesen<"), std::string::npos);

    // Emits the view's own link signal so the click reaches the RVJump override.
    Q_EMIT form.RV->anchorClicked(QUrl("12"));
    EXPECT_EQ(form.jumps, (std::vector<std::string>{"12"}));
    form.close();
}

// Writes a real picture into the scratch folder, then asks the report view to load it both as a
// file URL and as a bare path. Neither gives a valid resource.
TEST_F(QueryContentsValidatorVisualTest, TheReportViewLoadsNoPictureFromAFile) {
    const std::string picture = temp_ / "picture.png";
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    TQueryContentsValidatorVisual form(grid_, job_, Request());
    for (const QUrl& url : {QUrl::fromLocalFile(QString::fromStdString(picture)), QUrl(QString::fromStdString(picture))})
        EXPECT_FALSE(form.RV->loadResource(QTextDocument::ImageResource, url).isValid()) << picture;
}

// Index 7 lies past the five choices, so the form falls back to index 0.
TEST_F(QueryContentsValidatorVisualTest, AStoredAccuracyOutOfRangeReadsAsTheFirst) {
    WriteIntSetting("sa_Levenshtein.perc", 7);
    TQueryContentsValidatorVisual form(grid_, job_, Request());
    EXPECT_EQ(form.ComboBox1->currentIndex(), 0);
}

// Each <b>, </b> or <font color=... /font> changes the style of the text that follows. Each run of
// text becomes one span with weight 700 or 400 and the current colour. The table between
// kContentsTableStart and kContentsTableEnd passes through untouched, <b> included. After <hr> the
// spans carry only a weight.
TEST(ReportHtmlForImportTest, BoldAndColourTagsSwitchWhatFollows) {
    const std::string table = std::string(kContentsTableStart) + "<tr><td><b>x</td></tr>" + std::string(kContentsTableEnd);
    EXPECT_EQ(ReportHtmlForImport("<br><b><font color=\"red\" /font>Fehlt.<br><b><font color=\"black\" /font></b>"
                                  "Hinweise:<br><b>- eins<br><br>" + table + "<br><hr>Erkl\xE4rung <b>fett</b> normal"),
              "<br><span style=\"font-weight:700; color:red\">Fehlt.</span><br>"
              "<span style=\"font-weight:400; color:black\">Hinweise:</span><br>"
              "<span style=\"font-weight:700; color:black\">- eins</span><br><br>" + table +
              "<br><hr><span style=\"font-weight:400\">Erkl\xE4rung </span><span style=\"font-weight:700\">fett</span>"
              "<span style=\"font-weight:400\"> normal</span>");
    // A colour switch with no text after it makes no span, and the doubled space before "/font" is
    // still read as part of the tag.
    EXPECT_EQ(ReportHtmlForImport("<br><b><font color=\"blue\"  /font>Alle.<font color=\"black\" /font><br>"),
              "<br><span style=\"font-weight:700; color:blue\">Alle.</span><br>");
}

}  // namespace
}  // namespace zr
