// The finder window ("Rechnungen"): the result of a finder query as a tree of groups and invoices beside
// the final-invoice window, from which the user adds invoices by button, double-click, Enter or drag. It
// changes no data itself: every addition is a call of the add callback.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPushButton;

namespace zr {

class THTMLabel;
class TImageList;
class TFinderTreeView;
class TVirtualDataSet;

// Supplied by the final-invoice window: adds or updates the invoice with that ID from the result table.
using TFinderAddCallback = std::function<void(TVirtualDataSet& result, const std::string& id)>;

class TFindBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 414;
    static constexpr int kClientHeight = 475;
    // The narrowest the window becomes to find room beside the final-invoice window: the buttons and a
    // little of the filter line.
    static constexpr int kLeastWidth = 340;

    explicit TFindBox(QWidget* owner = nullptr);
    ~TFindBox() override;

    QPushButton* FlatButton1 = nullptr;  // "Hinzufügen"
    QPushButton* FlatButton2 = nullptr;  // "Alle verbundenen hinzufügen"
    THTMLabel* HLF = nullptr;
    TFinderTreeView* Tree = nullptr;

    // Takes the result and shows it as the tree; false when the result is closed or empty (the tree stays
    // empty).
    bool LoadFromDataSet(std::unique_ptr<TVirtualDataSet> result);
    void SetAddCallback(TFinderAddCallback callback) { addCallback_ = std::move(callback); }
    TVirtualDataSet* DataSet() const { return result_.get(); }
    const TImageList& Images() const { return *images_; }

    // Adds the selected invoice (double-click, Enter, "Hinzufügen"); a group node adds nothing.
    void ExecuteDefault();
    // Adds every invoice of the group "Verbundene Rechnungen" in tree order ("Alle verbundenen hinzufügen").
    void FlatButton2Click();
    // The filter line as wide as the window leaves it, so that a long filter ends in "...".
    void FitFilterLine();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Add(const std::string& id);

    std::unique_ptr<TImageList> images_;
    std::unique_ptr<TVirtualDataSet> result_;
    TFinderAddCallback addCallback_;
};

// The highlight words of the open finder, from its filter text (kept until the next finder opens).
const std::vector<std::string>& FinderHighlightWords();

// Opens a new finder for a query's result beside `owner`; a finder already open is closed first. The window
// takes the result. A closed or empty result shows the message that nothing was found and closes the new
// window again: nullptr then.
TFindBox* ShowFinder(QWidget* owner, std::unique_ptr<TVirtualDataSet> result, std::string_view filterText,
                     TFinderAddCallback addCallback);
// The open finder, or nullptr.
TFindBox* OpenFinder();

// The pictures of the finder's nodes: 9 images, the groups use 6 (linked), 2 (address) and 7 (others).
std::vector<QByteArray> FinderPictureSvgs();

}  // namespace zr
