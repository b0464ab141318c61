/*
 * Tests the finder window that ShowFinder opens over a sample invoice result. It checks where the
 * window is placed beside an owner widget and how the tree is grouped and expanded. It covers each
 * way an invoice reaches the add callback (Enter, the buttons, and drag and drop), moving the
 * selection with the wheel, and closing, replacing and the empty-result message. The fixture keeps
 * one shown owner widget, applies German format settings, and collects in added_ every ID the add
 * callback receives. TearDown closes any finder still open before deleting the owner, then flushes
 * deferred deletes so no window outlives its test.
 */
#include "gui/finder/UFindBox.h"

#include "GuiTestSupport.h"
#include "ModalDriver.h"
#include "data/table/UVirtualDataset.h"
#include "finder/UDragDropRecord.h"
#include "finder/UFinderSample.h"
#include "finder/UFinderTree.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/UQtText.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "gui/finder/UDropHelper.h"
#include "gui/finder/UVSTHelpers.h"
#include "text/UFormatSettings.h"

#include <QApplication>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace zr {
namespace {

class FindBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureWidgetsApplication();
        SetFormatSettings(GermanFormatSettings());
        owner_ = new QWidget;
        // The owner sits near the left edge of the screen, leaving room on its right; the
        // placement test below relies on this, expecting the finder at the owner's right edge plus
        // one pixel, 400 wide and as tall as the owner.
        owner_->setGeometry(10, 40, 300, 450);
        owner_->show();
    }
    void TearDown() override {
        // The finder is closed while its owner still exists, and only then is the owner deleted.
        if (TFindBox* box = OpenFinder()) box->close();
        delete owner_;
        // Runs pending deleteLater calls so a closed finder is actually freed before the next test
        // looks for an open one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The finder over the sample result; the IDs the add callback gets are collected.
    TFindBox* Open(int invoices, std::string filter = "") {
        // The callback also asserts that the result dataset is still active whenever an ID is
        // handed over, so a finder that closed its data first would fail every adding test.
        TFindBox* box = ShowFinder(owner_, FinderSampleResult(invoices), filter,
                                   [this](TVirtualDataSet& result, const std::string& id) {
                                       added_.push_back(id);
                                       EXPECT_TRUE(result.Active());
                                   });
        // Geometry, focus and key tests need a window that is really shown, not just created.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        return box;
    }
    // Returns the top-level group row, or, with invoice >= 0, that child under the group; for
    // example Node(box, 1, 0) is the first invoice of the second group.
    QModelIndex Node(TFindBox* box, int group, int invoice = -1) {
        const QModelIndex g = box->Tree->Model()->index(group, 0);
        return invoice < 0 ? g : box->Tree->Model()->index(invoice, 0, g);
    }
    std::string Display(TFindBox* box, const QModelIndex& index) { return box->Tree->Model()->GetDisplayText(index); }

    ScopedFormatSettings settings_;
    QWidget* owner_ = nullptr;
    std::vector<std::string> added_;
};

// Where the monitor has little room (a large scale), the finder goes where there is some, narrower if need
// be, but never over the window's list; a long filter ends in "..." with the whole text as the tooltip.
TEST_F(FindBoxTest, FindsRoomBesideItsOwnerAndElidesALongFilter) {
    // All three owner positions are relative to the screen's available area, so the cases hold on
    // any monitor size or scale.
    const QRect area = owner_->screen()->availableGeometry();
    const struct {
        const char* name;
        QRect owner;
    } cases[] = {
        {"room on the right", QRect(area.left() + 10, area.top() + 40, 300, 400)},
        {"room on the left only", QRect(area.right() - 310, area.top() + 40, 300, 400)},
        {"little room either side", QRect(area.left() + (area.width() - 300) / 2 - 60, area.top() + 40, 300, 400)},
    };
    // Over 300 characters with angle brackets, so the label must both elide the text and
    // HTML-escape it.
    const std::string filter = "Bau " + std::string(300, 'x') + " <Ende>";
    for (const auto& c : cases) {
        owner_->setGeometry(c.owner);
        TFindBox* box = Open(12, filter);
        const QRect placed = box->frameGeometry();
        EXPECT_TRUE(area.contains(placed)) << c.name;
        // Non-overlap is asserted only when one side leaves at least kLeastWidth; in the third
        // case there may be no such room, and then only staying inside the screen area is
        // required.
        const bool room = area.right() - owner_->frameGeometry().right() >= TFindBox::kLeastWidth ||
                          owner_->frameGeometry().left() - area.left() >= TFindBox::kLeastWidth;
        if (room) {
            EXPECT_FALSE(placed.intersects(owner_->frameGeometry())) << c.name;
        }
        EXPECT_EQ(ToQString(filter), box->HLF->toolTip()) << c.name;
        // The elided label must end inside the box, not run past its right edge.
        EXPECT_LE(box->HLF->geometry().right(), box->width()) << c.name;
        EXPECT_NE(std::string::npos, box->HLF->HtmlText().find("&lt;Ende&gt;")) << c.name;
        // Each case closes its finder and flushes deletes so the next Open starts from no open
        // finder.
        box->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FindBoxTest, ShowsTheGroupsExpandedBesideItsOwner) {
    TFindBox* box = Open(12, "Bau");
    EXPECT_EQ(box->windowTitle(), "Rechnungen");
    EXPECT_EQ(box->HLF->HtmlText(), "Filter:<b>Bau");
    // Three groups whose counts, 3 + 6 + 3, add up to the 12 sample invoices.
    EXPECT_EQ(box->Tree->Model()->rowCount(), 3);
    EXPECT_EQ(Display(box, Node(box, 0)), "Verbundene Rechnungen </b>[<b>3 </b>Rechnungen]");
    EXPECT_EQ(Display(box, Node(box, 1)), "Rechnungen f\xFCr Adresse </b>[<b>6 </b>Rechnungen]");
    EXPECT_EQ(Display(box, Node(box, 2)), "Andere Rechnungen </b>[<b>3 </b>Rechnungen]");
    for (int g = 0; g < 3; ++g) EXPECT_TRUE(box->Tree->isExpanded(Node(box, g)));
    EXPECT_EQ(box->Tree->currentIndex(), Node(box, 0, 0)) << "the first invoice, for Enter";
    // Beside the owner, as high as it, at least 400 wide.
    EXPECT_EQ(box->frameGeometry().left(), owner_->frameGeometry().right() + 1);
    EXPECT_EQ(box->width(), 400);
    EXPECT_EQ(box->height(), owner_->height());
    EXPECT_EQ(OpenFinder(), box);
    // The words from the "Bau" filter are offered for highlighting elsewhere.
    EXPECT_EQ(FinderHighlightWords(), (std::vector<std::string>{"Bau"}));
}

TEST_F(FindBoxTest, InvoiceNodesShowTheirCaptionsWithTheHighlightWords) {
    // The padded filter " Bau " must give the same captions as the word list {"Bau"}, so
    // surrounding spaces are dropped before splitting.
    TFindBox* box = Open(12, " Bau ");
    auto sample = FinderSampleResult(12);
    // The groups are rebuilt from a second copy of the same sample, and each tree node's text is
    // compared with the caption built there.
    const std::vector<TFinderGroup> groups = BuildFinderGroups(*sample, {"Bau"});
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < box->Tree->Model()->rowCount(Node(box, g)); ++i)
            EXPECT_EQ(Display(box, Node(box, g, i)), groups[static_cast<size_t>(g)].Invoices[static_cast<size_t>(i)].Caption);
    EXPECT_NE(Display(box, Node(box, 0, 0)).find("Um<b>Bau</b> B\xE4" "ckerei"), std::string::npos) << Display(box, Node(box, 0, 0));
}

TEST_F(FindBoxTest, EnterButtonAndDoubleClickAddTheSelectedInvoice) {
    TFindBox* box = Open(12);
    box->Tree->setCurrentIndex(Node(box, 1, 0));
    // Return adds the current invoice; then Enter with focus on FlatButton2 still adds that same
    // tree invoice, not all linked ones, which is why the first ID appears twice.
    test::SendKey(*box, Qt::Key_Return);
    box->FlatButton2->setFocus();
    test::SendKey(*box, Qt::Key_Enter);  // Enter anywhere in the window
    box->Tree->setCurrentIndex(Node(box, 2, 1));
    // FlatButton1 adds whatever invoice is current, here the second invoice of the third group.
    QTest::mouseClick(box->FlatButton1, Qt::LeftButton);
    const std::string first = box->Tree->Model()->NodeData(Node(box, 1, 0))->Key;
    const std::string third = box->Tree->Model()->NodeData(Node(box, 2, 1))->Key;
    EXPECT_EQ(added_, (std::vector<std::string>{first, first, third}));

    // A group node is toggled, never added.
    added_.clear();
    const QModelIndex group = Node(box, 0);
    box->Tree->setCurrentIndex(group);
    const QRect rect = box->Tree->visualRect(group);
    QTest::mouseClick(box->Tree->viewport(), Qt::LeftButton, {}, rect.center());
    // The click and double click on an expanded group leave it collapsed, and the Return that
    // follows adds nothing.
    QTest::mouseDClick(box->Tree->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_FALSE(box->Tree->isExpanded(group));
    test::SendKey(*box, Qt::Key_Return);
    EXPECT_TRUE(added_.empty());
}

TEST_F(FindBoxTest, TheKeyboardStartsInTheTreeOnTheFirstInvoice) {
    TFindBox* box = Open(12);
    EXPECT_EQ(box->Tree, QApplication::focusWidget());
    EXPECT_EQ(Node(box, 0, 0), box->Tree->currentIndex());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(Node(box, 0, 1), box->Tree->currentIndex());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(std::vector<std::string>{box->Tree->Model()->NodeData(Node(box, 0, 1))->Key}, added_);
    // QPointer turns null if Escape frees the window, so the check below accepts either freed or
    // merely hidden.
    QPointer<TFindBox> open(box);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull() || !open->isVisible());
}

TEST_F(FindBoxTest, AllLinkedAreAddedNewestFirst) {
    TFindBox* box = Open(12);
    // FlatButton2 adds every linked invoice, each as its own callback call.
    QTest::mouseClick(box->FlatButton2, Qt::LeftButton);
    // The sample's linked invoices are 200, 204 and 208, each later than the one before.
    EXPECT_EQ(added_, (std::vector<std::string>{"208", "204", "200"}));
}

TEST_F(FindBoxTest, WithoutLinkedInvoicesAllLinkedAddsNothing) {
    auto result = FinderSampleResult(12);
    // Keep only the invoices of the address.
    for (result->First(); !result->Eof();)
        if (result->FieldByName("Group").AsString() != "2")
            result->Delete();
        else
            result->Next();
    TFindBox* box = ShowFinder(owner_, std::move(result), "", [this](TVirtualDataSet&, const std::string& id) {
        added_.push_back(id);
    });
    EXPECT_EQ(box->Tree->Model()->rowCount(), 1);
    EXPECT_EQ(Display(box, Node(box, 0)), "Rechnungen f\xFCr Adresse </b>[<b>6 </b>Rechnungen]");
    QTest::mouseClick(box->FlatButton2, Qt::LeftButton);
    EXPECT_TRUE(added_.empty());
    // With an empty filter the filter label stays empty instead of showing "Filter:".
    EXPECT_EQ(box->HLF->HtmlText(), "");
}

TEST_F(FindBoxTest, TheWheelMovesTheSelection) {
    TFindBox* box = Open(12);
    box->Tree->setCurrentIndex(Node(box, 0));
    const int scrolled = box->Tree->verticalScrollBar()->value();
    // Sends a vertical wheel event of the given angle delta at point (20, 20) of the tree's
    // viewport.
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(20, 20), box->Tree->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box->Tree->viewport(), &event);
    };
    // Each 120 units moves the selection one row instead of scrolling: from group 0, -120 gives
    // its first invoice, -240 two more to its third, -120 passes to group 1, and +120 returns to
    // the third invoice.
    wheel(-120);
    EXPECT_EQ(box->Tree->currentIndex(), Node(box, 0, 0));
    wheel(-240);
    EXPECT_EQ(box->Tree->currentIndex(), Node(box, 0, 2));
    wheel(-120);
    EXPECT_EQ(box->Tree->currentIndex(), Node(box, 1));
    wheel(120);
    EXPECT_EQ(box->Tree->currentIndex(), Node(box, 0, 2));
    // The wheel moved only the selection, never the scroll position.
    EXPECT_EQ(box->Tree->verticalScrollBar()->value(), scrolled);
}

TEST_F(FindBoxTest, EscapeClosesAndFreesTheWindow) {
    QPointer<TFindBox> box = Open(3);
    test::SendKey(*box, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
    EXPECT_EQ(OpenFinder(), nullptr);
}

TEST_F(FindBoxTest, ANewSearchReplacesTheOpenFinder) {
    QPointer<TFindBox> first = Open(3);
    // Opening a second search closes the first finder; after the deferred deletes it is gone and
    // the new one is the open finder.
    TFindBox* second = Open(5);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(OpenFinder(), second);
}

// Waits until the window is gone (it closes itself after the message).
bool Freed(const QPointer<TFindBox>& box) {
    // Polls up to 200 times, 5 ms apart, flushing deferred deletes each round, so it gives up
    // after about a second.
    for (int i = 0; i < 200 && !box.isNull(); ++i) {
        QTest::qWait(5);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return box.isNull();
}

struct EmptyCase {
    std::string filter, message;
};

class FindBoxEmptyTest : public FindBoxTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(FindBoxEmptyTest, NothingFoundIsSaidAndTheWindowCloses) {
    std::string shown;
    // Registers a handler for the next question dialog: it records the dialog's HTML text and
    // closes it so ShowFinder can return.
    test::WhenModalOpens<TQuestionDlg>([&shown](TQuestionDlg& message) {
        shown = message.HLSK->HtmlText();
        message.close();
    });
    QPointer<TFindBox> open = Open(3);
    // An empty dataset yields no finder and the message instead; the add callback is empty because
    // nothing can be added.
    EXPECT_EQ(ShowFinder(owner_, std::make_unique<TVirtualDataSet>(), GetParam().filter, {}), nullptr);
    EXPECT_EQ(shown, GetParam().message);
    EXPECT_EQ(OpenFinder(), nullptr);
    // The finder that was open went with the new search.
    EXPECT_TRUE(Freed(open));
}

// The filter appears quoted in the message only when one was given; the empty filter gets the
// shorter sentence.
INSTANTIATE_TEST_SUITE_P(
    Messages, FindBoxEmptyTest,
    ::testing::Values(EmptyCase{"abc",
                                "<b>Wir haben leider nichts gefunden.</b><br>Wir haben nach Rechnungen f\xFCr diese Adresse "
                                "gesucht, die \"abc\" enthalten."},
                      EmptyCase{"", "<b>Wir haben leider nichts gefunden.</b><br>Wir haben nach Rechnungen f\xFCr diese "
                                    "Adresse gesucht."}));

TEST_F(FindBoxTest, ADraggedInvoiceIsAddedWhereItIsDropped) {
    TFindBox* box = Open(12);
    const QModelIndex invoice = Node(box, 1, 2);
    const std::string id = box->Tree->Model()->NodeData(invoice)->Key;
    std::unique_ptr<QMimeData> data(box->Tree->DragData(invoice));
    ASSERT_TRUE(data);
    // The drag payload is pinned to an exact byte count, so any change to the record written for
    // an invoice shows up here.
    EXPECT_EQ(data->data(QString::fromLatin1(kDragDropMimeType)).size(), 64177);
    EXPECT_TRUE(data->text().startsWith(QStringLiteral("Rechnung")) || data->text().startsWith(QStringLiteral("Abschlag")))
        << data->text().toStdString();

    QWidget target;
    // Constructing the helper enables drops on the target widget, which acceptDrops confirms.
    TDropHelper drop(&target);
    std::vector<std::string> dropped;
    drop.SetAddCallback([&dropped](TVirtualDataSet& rows, const std::string& rowId) {
        dropped.push_back(rowId);
        // The callback gets a one-row dataset holding just the dropped invoice, which comes from
        // the address group "2".
        EXPECT_EQ(rows.RecordCount(), 1);
        EXPECT_EQ(rows.FieldByName("Group").AsString(), "2");
    });
    EXPECT_TRUE(target.acceptDrops());
    EXPECT_TRUE(drop.Drop(data.get()));
    EXPECT_EQ(dropped, (std::vector<std::string>{id}));

    // A group node, plain text and another tag add nothing.
    std::unique_ptr<QMimeData> group(box->Tree->DragData(Node(box, 0)));
    EXPECT_FALSE(drop.Drop(group.get()));
    QMimeData text;
    text.setText(QStringLiteral("Rechnung 2024-17"));
    EXPECT_FALSE(drop.Drop(&text));
    QMimeData other;
    // A record with the same content written under another tag is refused, as are the group node's
    // data and plain text, so only one drop ever reaches the callback.
    const std::string record = WriteDragDropRecord("TOther", ReadFinderDropText(FinderDragRecord(*box->DataSet(), id)));
    other.setData(QString::fromLatin1(kDragDropMimeType), QByteArray(record.data(), static_cast<qsizetype>(record.size())));
    EXPECT_FALSE(drop.Drop(&other));
    EXPECT_EQ(dropped.size(), 1u);
}

TEST_F(FindBoxTest, TheDragImageIsFramedAndBounded) {
    TFindBox* box = Open(3);
    const std::string shortText = "<b>R</b>";
    const std::string longText = "<b>Rechnung</b>" + std::string(200, 'x') + std::string(2000, ' ') + "<br>";
    std::string tall;
    for (int i = 0; i < 200; ++i) tall += "Zeile<br>";
    for (const std::string& html : {shortText, longText, tall}) {
        // The size is measured in device-independent pixels, so the bounds hold on any screen
        // scale.
        const QSizeF size = box->Tree->DragImage(html).deviceIndependentSize();
        // Short, very wide and very tall markup all give an image 200 to 300 wide and at most 1000
        // high.
        EXPECT_GE(size.width(), 200);
        EXPECT_LE(size.width(), 300);
        EXPECT_LE(size.height(), 1000);
    }
}

TEST_F(FindBoxTest, OnlyTheShownRowsAreLaidOut) {
    // With 10000 invoices the address group has 5000 rows; the repaint and processEvents let the
    // delegate lay out what the viewport shows.
    TFindBox* box = Open(10000);
    box->Tree->viewport()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(box->Tree->Model()->rowCount(Node(box, 1)), 5000);
    // A row is a few lines high: a screen shows tens of rows, not thousands.
    EXPECT_GT(box->Tree->Delegate()->LayoutCount(), 0);
    EXPECT_LT(box->Tree->Delegate()->LayoutCount(), 400);
    // Rows are as wide as the client: no scrolling sideways.
    const QSize hint = box->Tree->itemDelegate()->sizeHint(QStyleOptionViewItem(), Node(box, 0, 0));
    // The size hint of a row equals the viewport width, so the tree never needs a horizontal
    // scroll bar.
    EXPECT_EQ(hint.width(), box->Tree->viewport()->width());
}

}  // namespace
}  // namespace zr
