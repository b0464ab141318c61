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

// The window inside the host's window: the host's "BRELMOMETRICS" answer "L,T,W,H" puts it 20 px in from the
// host window's top-left corner and never larger than the host window less 40 px. False (rectangle
// unchanged) unless the answer has exactly four parts; a part that is no number counts as 0.
bool PlaceInsideHostWindow(const std::string& answer, QRect& window);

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
    bool AskQuestion(const std::string& html) override;
    void ShowCheckReport(const std::string& html) override;
    void ShowError(const std::string& text) override;
    void RequestClose() override;
    void ShowBusy() override;
    void HideBusy() override;
    void BringToFront() override;
    void Flash() override;
    void FocusGrid() override;
    void SetEditable(bool editable) override;
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    void SetStatusInfo(const std::string& html) override;
    void GridChanged() override;
    void LoadColumnLayout() override;
    void LoadFilterHistory(const std::string& addressId) override;
    void AddSearchItem(const std::string& text) override;
    void SetTypeNameChange(bool checked) override;
    void ShowOutputPreview(const std::string& rvfFile) override;
    void SetBannerMismatch(const std::string& html) override;
    void SlideInBanner() override;
    void ShowBannerNow() override;
    bool ShowHelpWindow(const std::string& dbPath) override;
    void BringHelpToFront() override;
    void ChangePrintName(const std::string& currentName, int itemCount, bool duringTransfer) override;
    void OpenScriptEditor(const std::string& dbPath, int col, int row) override;
    void SaveWindowState(const std::string& addressId) override;

    // The search (`flongClick`): the finder for the search box's text.
    void flongClick();
    // Adds or updates the invoice with that ID from a finder result (the finder's and the drop's callback),
    // with the sound of what happened; answers the binding's result (kBindAdded, kBindUpdated, kBindNothing).
    int AddFromDataSet(TVirtualDataSet& result, const std::string& id);
    // The number lookup (F2 or the button in an invoice number cell): the finder for that cell's number;
    // the invoice taken over replaces the typed row it was looked up from.
    void NumberLookup(int gridRow);
    // The lookup's take-over: adds the invoice like AddFromDataSet; a new row replaces the typed row
    // `gridRow` when that still holds the looked-up `number` and no ID.
    int TakeOverLookup(int gridRow, const std::string& number, TVirtualDataSet& result, const std::string& id);
    const TWaveSound& WaveAdd() const { return *WaveAdd_; }
    const TWaveSound& WaveUpdate() const { return *WaveUpdate_; }
    // The running sum of the "Brutto" column, into `PS_RB_VALUE`.
    void UpdateSum();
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
    void FitColumns();
    void HTMLabel1AnchorClick(const QString& target);
    void HTMLabel2AnchorClick();
    void HLINFOAnchorClick();
    void ShowGridMenu(const QModelIndex& index);
    void GoToOrder();
    void Search(const std::string& text, const std::function<void(TVirtualDataSet&, const std::string&)>& add);
    // The grid's row keys: Insert, Ctrl+Delete, Down on the last row. True when the key was used.
    bool GridRowKey(int key, Qt::KeyboardModifiers modifiers);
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
};

}  // namespace zr
