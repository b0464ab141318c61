// The final-invoice window ("Schlussrechnung"): the list of partial-payment invoices of the final invoice
// being written in the host, with search, drop, check and transfer. It is a view over TFinalInvoiceSession:
// every handler is one call into the session, and the session asks the window through TSessionUI.
#pragma once

#include "shell/UFinalInvoiceSession.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QKeyEvent;
class QComboBox;
class QLabel;
class QRect;
class QPushButton;
class QTableView;

namespace zr {

class TBLJSONObject;
class TDropHelper;
class TGridModel;
class THTMLabel;
class TImageList;
class TVirtualDataSet;
class TWarningBanner;
class TWaveSound;

class TPartPayMentsFrm : public QWidget, public TSessionUI {
    Q_OBJECT
public:
    // `job` is the process-wide job object; it outlives the window.
    explicit TPartPayMentsFrm(TBLJSONObject& job, TSessionServices services = {}, QWidget* parent = nullptr);
    ~TPartPayMentsFrm() override;

    TFinalInvoiceSession& Session() { return *session_; }
    TGridModel& GridModel() { return *model_; }
    // Whether the first showing starts job loading (on by default; off for a window filled by hand).
    void SetLoadJobOnShow(bool on) { loadPosted_ = !on; }

    // Places the window inside the host's window (PlaceInsideHostWindow), when the host answers.
    void PlaceInHostWindow();

    // TSessionUI
    void ShowMessage(const std::string& html, bool important) override;
    TAnswer AskQuestion(const std::string& html) override;
    void ShowCheckReport(const std::string& html) override;
    void RequestClose() override;
    void ShowBusy() override;
    void HideBusy() override;
    void BringToFront(bool flash) override;
    void FocusGrid() override;
    void SetEditable(bool editable) override;
    void SetCaption(const std::string& caption) override;
    void SetStatusInfo(const std::string& html) override;
    void ShowSearchHistory(const TSearchHistory& history) override;
    void SetTypeNameChange(bool checked) override;
    void ShowOutputPreview(const std::string& rvfFile) override;
    void SetBannerMismatch(const std::string& html) override;
    void ShowBanner(bool now) override;
    bool ShowHelpWindow(const std::string& dbPath) override;
    void BringHelpToFront() override;
    void ShowFinder(std::unique_ptr<TVirtualDataSet> result, const std::string& searchText, TFinderAdd add) override;
    void PlayRowSound(int outcome) override;
    std::string AskPrintName(const std::string& currentName, int itemCount, bool duringTransfer) override;
    void OpenScriptEditor(const std::string& dbPath, int col, int row) override;
    TWindowState WindowState() const override;

    // The search (`flongClick`): the finder for the search box's text.
    void flongClick();
    const TWaveSound& WaveAdd() const { return *WaveAdd_; }
    const TWaveSound& WaveUpdate() const { return *WaveUpdate_; }
    bool BannerVisible() const;
    void HideBanner();

Q_SIGNALS:
    // Job loading has ended, whichever way: the grid is filled and the busy cursor gone, or a stop message
    // was shown and the window asked to close.
    void JobLoaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    QWidget* BuildSearchRow(QWidget* parent);
    void BuildGrid(QWidget* parent);
    QWidget* BuildBottomPanel();
    // The grid's columns as the grid model has them: hidden ones hidden, the others fitted to the width.
    void ShowColumns();
    void FitColumns();
    void UpdateSum();
    void HTMLabel1AnchorClick(const QString& target);
    void ShowGridMenu(const QModelIndex& index);
    // A row dragged by its row button: pressed there, moved past the drag distance, released over the row
    // whose place it takes. True when the event belongs to such a drag (the view does not see it then).
    bool RowDragEvent(QEvent* event);
    // The grid's row keys: Insert, Ctrl+Delete, Down on the last row, Ctrl+Shift+Up/Down. True when the key
    // was used.
    bool GridRowKey(int key, Qt::KeyboardModifiers modifiers);
    // Tab after the grid's last cell, Shift+Tab before its first, Ctrl+Tab anywhere: on to the next control.
    bool LeavesGrid(const QKeyEvent& key);
    // The grid row of the view's current cell, or the last row when there is none.
    int CurrentGridRow() const;
    void SelectGridRow(int gridRow);

    std::unique_ptr<TFinalInvoiceSession> session_;
    TGridModel* model_ = nullptr;
    QTableView* DG = nullptr;
    QPushButton* fok = nullptr;
    QPushButton* flong = nullptr;
    QComboBox* DCFilter = nullptr;
    QCheckBox* sCheckBox_TypeNameChange = nullptr;
    THTMLabel* HTMLabel1 = nullptr;
    THTMLabel* HTMLabel2 = nullptr;
    THTMLabel* HLINFO = nullptr;
    QLabel* PS_RB_VALUE = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel4 = nullptr;
    QWidget* previewPanel_ = nullptr;
    TWarningBanner* FlatPanelWarn = nullptr;
    TDropHelper* dropBinding_ = nullptr;
    std::unique_ptr<TImageList> glyphs_;
    std::unique_ptr<TWaveSound> WaveAdd_;
    std::unique_ptr<TWaveSound> WaveUpdate_;
    bool loadPosted_ = false;
    // The row being dragged by its row button (model row, -1: none), where the press was, whether it moves.
    int rowDragFrom_ = -1;
    QPoint rowDragStart_;
    bool rowDragging_ = false;
};

}  // namespace zr
