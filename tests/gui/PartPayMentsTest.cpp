#include "GuiTestSupport.h"

#include "data/grid/UDataGrid.h"
#include "data/json/UBLJSONObject.h"
#include "gui/common/UQtText.h"
#include "gui/shell/UGridModel.h"
#include "gui/shell/UPartPayMents.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace zr {
namespace {

class PartPayMentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureWidgetsApplication();
        window_ = std::make_unique<TPartPayMentsFrm>(job_);
        window_->SetLoadJobOnShow(false);
        window_->Session().Grid().SetRows({{"", "1", "RE-1", "01.02.2024", "100", "11"}, {"", "2", "AR 2", "", "50,5", ""}});
        window_->GridChanged();
    }
    template <class T>
    T* Control(const char* name) {
        return window_->findChild<T*>(name);
    }
    TBLJSONObject job_;
    std::unique_ptr<TPartPayMentsFrm> window_;
};

TEST_F(PartPayMentsTest, CarriesTheFormsControlNames) {
    for (const char* name : {"DG", "fok", "flong", "DCFilter", "PS_RB_VALUE", "HLINFO", "HTMLabel1", "HTMLabel2",
                             "FlatPanelWarn", "HTMLabel3", "sCheckBox_TypeNameChange", "Panel1", "Panel2", "ptop1"}) {
        EXPECT_NE(nullptr, window_->findChild<QWidget*>(name)) << name;
    }
    EXPECT_EQ("Schlussrechnung", window_->windowTitle());
    EXPECT_EQ(ToQString("\xDC&bernehmen"), Control<QPushButton>("fok")->text());
}

TEST_F(PartPayMentsTest, GridFitsItsWidthWithTheIdColumnHidden) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    auto* grid = Control<QTableView>("DG");
    EXPECT_TRUE(grid->isColumnHidden(window_->Session().Grid().ColumnByFieldName("ID")));
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
}

}  // namespace
}  // namespace zr
