/*
 * Tests how a finder result becomes the tree shown to the user. InvoiceNodeData builds one node
 * from the current row: a caption with markup, German number and date formats, and highlighted
 * search words. BuildFinderGroups puts the rows into one group per Group value, in key order and
 * newest day first. GroupDisplayText and NodeDragTexts give the texts for group headers and for
 * dragging a node. The fixture fakes the query's output by copying rows and setting Group and
 * Image by hand, so no select runs.
 */
#include "finder/UFinderTree.h"

#include "FinderFixtures.h"
#include "finder/UFindBoxQuery.h"
#include "data/table/UVirtualDataset.h"
#include "text/UDateTime.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using testing::FinderRow;
using testing::FixedQueryRunner;
using testing::MakeFinderTable;

// A default row except for the given ID and date.
FinderRow At(int id, TDateTime date) {
    FinderRow row;
    row.id = id;
    row.date = date;
    return row;
}

// A finder result as the query leaves it: the rows with their group and image.
class FinderTreeTest : public ::testing::Test {
protected:
    // German settings fix the formats the captions are compared with, such as 1.190,00 and
    // 31.01.2024.
    void SetUp() override { SetFormatSettings(GermanFormatSettings()); }

    // Rows with their groups ("1" to "3").
    TVirtualDataSet& Result(std::vector<FinderRow> rows, const std::vector<std::string>& groups) {
        answer_ = MakeFinderTable(rows);
        result_ = std::make_unique<TVirtualDataSet>();
        // The select's structure plus Group and Image, but no ShortNumber field.
        result_->SetStructureText(answer_->StructureText() + "\"Group\",\"1\",\"50\"\r\n\"Image\",\"3\",\"0\"\r\n");
        int i = 0;
        for (answer_->First(); !answer_->Eof(); answer_->Next(), ++i) {
            result_->AppendCopy(*answer_);
            result_->Edit();
            result_->FieldByName("Group").SetAsString(groups[static_cast<size_t>(i)]);
            // The image comes from kFinderGroups by matching caption. Keys without a caption, such
            // as "" or "9", get image 0.
            const char* caption = FinderGroupCaption(groups[static_cast<size_t>(i)]);
            int image = 0;
            for (const auto& g : kFinderGroups)
                if (caption && g.Caption == std::string(caption)) image = g.ImageIndex;
            result_->FieldByName("Image").SetAsInteger(image);
            result_->Post();
        }
        return *result_;
    }

    ScopedFormatSettings settings_;
    std::unique_ptr<TVirtualDataSet> answer_, result_;
};

// The bold title joins print name and order number, followed by the date and the gross in German
// format. The IMG index is the row's Image, 6 for group 1. Key is the ID and SubKey the order
// number.
TEST_F(FinderTreeTest, InvoiceCaptionAsThePartShowsIt) {
    FinderRow row;
    row.id = 17;
    row.orderNumber = "2024-17";
    row.gross = 1190;
    TVirtualDataSet& result = Result({row}, {"1"});
    result.First();
    const TNodeData node = InvoiceNodeData(result, {});
    EXPECT_EQ(node.Caption,
              "<IMG src=\"idx:6\" align=\"top\"><b>Rechnung 2024-17</b> vom <b>31.01.2024</b> Brutto <b>1.190,00</b>");
    EXPECT_EQ(node.Key, "17");
    EXPECT_EQ(node.SubKey, "2024-17");
}

// Tags are removed. &amp; and &#39; become & and an apostrophe, &nbsp; and &gt; become blanks, and
// &quot; and a lone < vanish. A highlight word is matched ignoring case and shown as given. Lines
// over 50 characters are cut to 48 plus "..", and blank lines are dropped. INFO1 is empty here, so
// it adds no line.
TEST_F(FinderTreeTest, InfoLinesLoseMarkupAndShowHighlightWords) {
    const struct {
        std::string info;
        std::vector<std::string> words;
        std::string shown;  // empty: no line
    } cases[] = {
        {"<b>Baustelle</b> Nord &amp; S\xFC" "d", {}, "Baustelle Nord & S\xFC" "d"},
        {"<b>Baustelle</b> Nord &amp; S\xFC" "d", {"nord"}, "Baustelle <b>nord</b> & S\xFC" "d"},
        {std::string(60, 'a'), {}, std::string(48, 'a') + ".."},
        {std::string(50, 'a'), {}, std::string(50, 'a')},
        {"<font color=red>rot</font> &nbsp;x&gt;y &#39;q&#39; &quot;z&quot;", {}, "rot  x y 'q' z"},
        {"a < b", {}, "a  b"},
        {"<br><b></b>", {}, ""},
        {"   ", {}, ""},
    };
    for (const auto& c : cases) {
        FinderRow row;
        row.info = {"", c.info};
        TVirtualDataSet& result = Result({row}, {"2"});
        result.First();
        const std::string caption = InvoiceNodeData(result, c.words).Caption;
        const std::string head = "Brutto <b>1.190,00</b>";
        // Everything after the amount is the info lines, each led by <br>.
        const std::string tail = caption.substr(caption.find(head) + head.size());
        EXPECT_EQ(tail, c.shown.empty() ? "" : "<br>" + c.shown) << c.info;
    }
}

TEST_F(FinderTreeTest, LineBreaksAndNotSignsBecomeBlanks) {
    FinderRow row;
    row.printName = "Rechnung\r\nTeil\xAC" "2";
    TVirtualDataSet& result = Result({row}, {"1"});
    result.First();
    // The CRLF pair shows as one blank, and the not sign as another.
    EXPECT_NE(InvoiceNodeData(result, {}).Caption.find("<b>Rechnung Teil 2 RE-2024-17</b>"), std::string::npos);
}

// Groups come out in key order whatever the row order. Each group's key starts with DayUID- and
// differs from the others, and its SubKey is empty.
TEST_F(FinderTreeTest, GroupsInKeyOrderAndNewestDayFirst) {
    std::vector<FinderRow> rows(5);
    const TDateTime day = EncodeDate(2024, 3, 1);
    rows[0] = At(1, day - 1);
    // A quarter and three quarters of a day after 1 March still count as 1 March.
    rows[1] = At(2, day + 0.25);
    rows[2] = At(3, day + 0.75);
    rows[3] = At(4, day + 5);
    rows[4] = At(5, day);
    TVirtualDataSet& result = Result(rows, {"3", "1", "1", "2", "1"});
    const std::vector<TFinderGroup> groups = BuildFinderGroups(result, {});
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].Data.Caption, "Verbundene Rechnungen");
    EXPECT_EQ(groups[1].Data.Caption, "Rechnungen f\xFC" "r Adresse");
    EXPECT_EQ(groups[2].Data.Caption, "Andere Rechnungen");
    // 2, 3 and 5 are of the same day (the time does not count); the day before comes last.
    ASSERT_EQ(groups[0].Invoices.size(), 3u);
    EXPECT_EQ(groups[0].Invoices[0].Key, "2");
    EXPECT_EQ(groups[0].Invoices[1].Key, "3");
    EXPECT_EQ(groups[0].Invoices[2].Key, "5");
    for (const TFinderGroup& g : groups) {
        EXPECT_EQ(g.Data.Key.rfind("DayUID-", 0), 0u);
        EXPECT_EQ(g.Data.SubKey, "");
    }
    EXPECT_NE(groups[0].Data.Key, groups[1].Data.Key);
    EXPECT_NE(groups[1].Data.Key, groups[2].Data.Key);
}

// Row 1 is a day older than rows 2 and 3, so it comes last although it is first in the input.
TEST_F(FinderTreeTest, TwoInvoicesOfTheLaterDayComeFirst) {
    std::vector<FinderRow> rows(3);
    rows[0] = At(1, EncodeDate(2024, 3, 1));
    rows[1] = At(2, EncodeDate(2024, 3, 2));
    rows[2] = At(3, EncodeDate(2024, 3, 2));
    const std::vector<TFinderGroup> groups = BuildFinderGroups(Result(rows, {"2", "2", "2"}), {});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].Invoices.back().Key, "1");
}

// An empty Group gets the caption Keine Zuordnung, and an unknown key is used as its own caption.
// In both cases the rows are kept.
TEST_F(FinderTreeTest, UnknownAndEmptyGroupValuesKeepTheirRows) {
    std::vector<FinderRow> rows(2);
    rows[0].id = 1;
    rows[1].id = 2;
    const std::vector<TFinderGroup> groups = BuildFinderGroups(Result(rows, {"", "9"}), {});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].Data.Caption, "Keine Zuordnung");
    EXPECT_EQ(groups[1].Data.Caption, "9");
}

TEST_F(FinderTreeTest, AnEmptyOrClosedResultHasNoGroups) {
    TVirtualDataSet closed;
    EXPECT_TRUE(BuildFinderGroups(closed, {}).empty());
    EXPECT_TRUE(BuildFinderGroups(Result({}, {}), {}).empty());
}

// One invoice is spelled out. Counts from 2 to 1000 are shown with a German thousands separator. 0
// and counts above 1000 show the caption alone.
TEST_F(FinderTreeTest, GroupCountSuffix) {
    EXPECT_EQ(GroupDisplayText("Verbundene Rechnungen", 1), "Verbundene Rechnungen </b>[<b>Eine Rechnung</b>]");
    EXPECT_EQ(GroupDisplayText("X", 2), "X </b>[<b>2 </b>Rechnungen]");
    EXPECT_EQ(GroupDisplayText("X", 1000), "X </b>[<b>1.000 </b>Rechnungen]");
    EXPECT_EQ(GroupDisplayText("X", 1001), "X");
    EXPECT_EQ(GroupDisplayText("X", 0), "X");
}

// Plain drops tags, decodes &amp; and joins the lines with nothing between them. Html wraps the
// caption unchanged in a coloured font. The group node, with a DayUID- key and an empty SubKey,
// gets empty texts.
TEST_F(FinderTreeTest, DragTextsOfInvoiceAndGroupNodes) {
    const TDragTexts invoice = NodeDragTexts({"<b>Rechnung 1</b><br>Bau &amp; Co", "17", "1"});
    EXPECT_EQ(invoice.Plain, "Rechnung 1Bau & Co");
    EXPECT_EQ(invoice.Html, "<FONT color=\"#0080FF\"><b>Rechnung 1</b><br>Bau &amp; Co</Font>");
    const TDragTexts group = NodeDragTexts({"Verbundene Rechnungen", "DayUID-5", ""});
    EXPECT_EQ(group.Plain, "");
    EXPECT_EQ(group.Html, "");
}

}  // namespace
}  // namespace zr
