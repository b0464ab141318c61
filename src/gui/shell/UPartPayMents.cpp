#include "gui/shell/UPartPayMents.h"

#include "calc/UInvoiceQueries.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/grid/UGridBinding.h"
#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "data/table/UVirtualDataset.h"
#include "finder/UFindBoxQuery.h"
#include "gui/calc/UQueryContentsValidatorVisual.h"
#include "gui/common/UBusyCursor.h"
#include "gui/common/UFormNames.h"
#include "gui/common/UHtmlLabel.h"
#include "gui/common/UHtmlMenu.h"
#include "gui/common/UImageList.h"
#include "gui/common/ULookAndFeel.h"
#include "gui/common/UQtText.h"
#include "gui/common/UWaveSound.h"
#include "gui/common/UWindowMetricsQt.h"
#include "gui/report/UHlp.h"
#include "gui/dialogs/UNoteEditor.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "gui/dialogs/UTypeCaptionEdit.h"
#include "gui/finder/UDropHelper.h"
#include "gui/finder/UFindBox.h"
#include "gui/report/UOutputPreview.h"
#include "gui/report/UScriptEditor.h"
#include "gui/shell/UGridDelegate.h"
#include "gui/shell/UGridModel.h"
#include "gui/shell/UWarningBanner.h"
#include "hostlink/UExchangeClient.h"
#include "shell/USettingsStore.h"
#include "text/UAmountText.h"
#include "text/UCodePage.h"
#include "text/UFormat.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSizeGrip>
#include <QTableView>
#include <QVBoxLayout>


namespace zr {

namespace {

const char* const kMetricsName = "Metrixs";
const char* const kSearchPrompt = "Suchen (Info1..10,Nummer)";
const char* const kCumulativeLink = " | <FONT size=\"9\"><A href=\"cv\">Kumulierend pr\xFC" "fen</A></FONT> ";
const char* const kEditableText =
    "<B>Suchen</B>: Es wird versucht, <B>alle verbundenen</B> Rechnungen oder Rechnungen <b>f\xFCr die Adresse</b> "
    "zu finden. Sie k\xF6nnen die Daten aber auch<B> frei </B>eingeben. <FONT size=\"9\"><A href=\"c\">Inhalte "
    "pr\xFC" "fen und reparieren</A></FONT>  |  <FONT size=\"9\"></FONT><FONT size=\"9\"><A href=\"n\">Notizen</A>"
    "</FONT>  |  <FONT size=\"9\"><A href=\"h\">Bitte lesen</A></Font>";
const char* const kReadOnlyText =
    " <FONT size=\"9\" color=\"clred\"><b>Der Auftrag in Brelmo steht nicht auf \"Bearbeiten\"</Font></b> | "
    "<FONT size=\"9\"><A href=\"h\">Bitte lesen</A></Font>";
const char* const kGoToOrderNeedsSearch =
    "<b>Das funktioniert nur, wenn die Rechnung \xFC" "ber \"Suchen\" hinzugef\xFCgt wurde.";

// The buttons' glyphs, drawn from SVG like every picture of the program (Qt's standard icons would load its
// image-format plugins at start for two small pictures).
const char* const kSearchGlyph =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">)"
    R"(<circle cx="6.5" cy="6.5" r="4.5" fill="#e8f1fb" stroke="#2f5f8f" stroke-width="1.8"/>)"
    R"(<path d="M9.8 9.8 L14.5 14.5" stroke="#2f5f8f" stroke-width="2.4" stroke-linecap="round"/></svg>)";
const char* const kTransferGlyph =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">)"
    R"(<path d="M2.5 8.5 L6.3 12.3 L13.5 3.8" fill="none" stroke="#2e8b3a" stroke-width="2.6")"
    R"( stroke-linecap="round" stroke-linejoin="round"/></svg>)";

// The grid's fonts and row height are those of the form, scaled by 1.2 as the window has always shown them.
constexpr double kGridScale = 1.2;

QWidget* Panel(QWidget* parent, const char* name) {
    auto* panel = new QWidget(parent);
    NameControl(panel, name);
    return panel;
}

}  // namespace

bool PlaceInsideHostWindow(const std::string& answer, QRect& window) {
    const std::vector<std::string> parts = SplitText(answer, ",");
    if (parts.size() != 4) return false;
    const int left = StrToIntDef(Trim(parts[0]), 0);
    const int top = StrToIntDef(Trim(parts[1]), 0);
    const int width = StrToIntDef(Trim(parts[2]), 0);
    const int height = StrToIntDef(Trim(parts[3]), 0);
    window.moveTo(left + 20, top + 20);
    if (width - 40 < window.width()) window.setWidth(width - 40);
    if (height - 40 < window.height()) window.setHeight(height - 40);
    return true;
}

TPartPayMentsFrm::TPartPayMentsFrm(TBLJSONObject& job, TSessionServices services, QWidget* parent)
    : QWidget(parent) {
    session_ = std::make_unique<TFinalInvoiceSession>(job, *this, std::move(services));
    BuildForm();
}

TPartPayMentsFrm::~TPartPayMentsFrm() = default;

void TPartPayMentsFrm::BuildForm() {
    NameControl(this, "PartPayMentsFrm");
    setWindowTitle("Schlussrechnung");
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFont(FormFont(11));
    SetFormColour(this, Qt::white);
    setMinimumSize(640, 250);
    resize(632, 375);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Panel8 / Panel4: the search row above the grid.
    QWidget* panel8 = Panel(this, "Panel8");
    auto* panel8Layout = new QVBoxLayout(panel8);
    panel8Layout->setContentsMargins(0, 0, 0, 0);
    Panel4 = Panel(panel8, "Panel4");
    panel8Layout->addWidget(Panel4);
    auto* panel4Layout = new QVBoxLayout(Panel4);
    panel4Layout->setContentsMargins(0, 0, 0, 0);
    panel4Layout->setSpacing(0);

    QWidget* ptop1 = Panel(Panel4, "ptop1");
    ptop1->setFixedHeight(77);
    auto* topLayout = new QVBoxLayout(ptop1);
    topLayout->setContentsMargins(5, 6, 5, 2);
    topLayout->setSpacing(4);
    auto* searchRow = new QHBoxLayout;
    flong = new QPushButton("Suchen", ptop1);
    NameControl(flong, "flong");
    glyphs_ = std::make_unique<TImageList>(std::vector<QByteArray>{kSearchGlyph, kTransferGlyph}, 16);
    flong->setIcon(QIcon(glyphs_->Pixmap(0, devicePixelRatioF())));
    DCFilter = new QComboBox(ptop1);
    NameControl(DCFilter, "DCFilter");
    DCFilter->setEditable(true);
    DCFilter->setInsertPolicy(QComboBox::NoInsert);
    DCFilter->setFont(FormFont(11, true));
    DCFilter->setFixedWidth(230);
    DCFilter->lineEdit()->setPlaceholderText(ToQString(kSearchPrompt));
    DCFilter->lineEdit()->installEventFilter(this);
    DCFilter->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DCFilter, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.addAction(ToQString("Verlauf l\xF6schen"), this, [this] { DCFilter->clear(); });
        menu.exec(DCFilter->mapToGlobal(pos));
    });
    sCheckBox_TypeNameChange = new QCheckBox(ptop1);
    NameControl(sCheckBox_TypeNameChange, "sCheckBox_TypeNameChange");
    sCheckBox_TypeNameChange->setChecked(session_->TypeNameChange);
    connect(sCheckBox_TypeNameChange, &QCheckBox::toggled, this, [this](bool on) { session_->TypeNameChange = on; });
    HTMLabel2 = new THTMLabel(ptop1);
    NameControl(HTMLabel2, "HTMLabel2");
    HTMLabel2->SetWordWrap(false);
    HTMLabel2->SetHtmlText("Name \xE4ndern bei \xDC" "bernehmen. <A href=\"x\">Jetzt</A>");
    connect(HTMLabel2, &THTMLabel::AnchorClicked, this, [this](const QString&) { HTMLabel2AnchorClick(); });
    searchRow->addWidget(flong);
    searchRow->addWidget(DCFilter);
    searchRow->addSpacing(12);
    searchRow->addWidget(sCheckBox_TypeNameChange);
    searchRow->addWidget(HTMLabel2, 1, Qt::AlignVCenter);
    topLayout->addLayout(searchRow);
    HTMLabel1 = new THTMLabel(ptop1);
    NameControl(HTMLabel1, "HTMLabel1");
    HTMLabel1->SetHtmlText(std::string(kEditableText) + kCumulativeLink);
    connect(HTMLabel1, &THTMLabel::AnchorClicked, this, [this](const QString& t) { HTMLabel1AnchorClick(t); });
    topLayout->addWidget(HTMLabel1, 1);
    panel4Layout->addWidget(ptop1);

    // The grid between two 5-px spacers.
    auto* gridRow = new QHBoxLayout;
    gridRow->setContentsMargins(5, 0, 5, 0);
    model_ = new TGridModel(session_->Grid(), this);
    DG = new QTableView(Panel4);
    NameControl(DG, "DG");
    DG->setModel(model_);
    auto* delegate = new TGridDelegate(session_->Grid(), flong->icon(), DG);
    DG->setItemDelegate(delegate);
    connect(delegate, &TGridDelegate::LookupRequested, this, [this](const QModelIndex& index) {
        // The lookup opens another window: the editor it came from is done.
        DG->setFocus();
        NumberLookup(TGridModel::GridRow(index.row()));
    });
    DG->installEventFilter(this);
    DG->setFrameShape(QFrame::NoFrame);
    DG->setFont(FormFont(static_cast<int>(12 * kGridScale)));
    DG->horizontalHeader()->setFont(FormFont(static_cast<int>(11 * kGridScale)));
    DG->verticalHeader()->hide();
    DG->verticalHeader()->setDefaultSectionSize(static_cast<int>(19 * kGridScale));
    DG->horizontalHeader()->setSectionsMovable(true);
    // The row button column is narrower than Qt's default least width of a section.
    DG->horizontalHeader()->setMinimumSectionSize(8);
    // The columns follow the grid's own width, which the layouts settle only after the window's resize.
    DG->viewport()->installEventFilter(this);
    DG->setSelectionBehavior(QAbstractItemView::SelectItems);
    DG->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
    connect(DG, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (session_->Grid().Column(index.column()).Kind == TGridColumnKind::RowButton) ShowGridMenu(index);
    });
    connect(DG->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (index.isValid()) session_->Grid().SetCurrentCell(index.column(), TGridModel::GridRow(index.row()));
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { UpdateSum(); });
    gridRow->addWidget(DG);
    panel4Layout->addLayout(gridRow, 1);
    root->addWidget(panel8, 1);
    WaveAdd_ = std::make_unique<TWaveSound>(":/sounds/row-added.wav");
    WaveUpdate_ = std::make_unique<TWaveSound>(":/sounds/row-updated.wav");
    dropBinding_ = new TDropHelper(DG);
    dropBinding_->SetAddCallback([this](TVirtualDataSet& result, const std::string& id) { AddFromDataSet(result, id); });

    // Panel2: the sum, the job's info line and the transfer button.
    Panel2 = Panel(this, "Panel2");
    Panel2->setFixedHeight(35);
    auto* bottom = new QHBoxLayout(Panel2);
    bottom->setContentsMargins(6, 0, 0, 0);
    HLINFO = new THTMLabel(Panel2);
    NameControl(HLINFO, "HLINFO");
    HLINFO->SetEllipsis(true);
    HLINFO->SetHtmlText("----------------------");
    connect(HLINFO, &THTMLabel::AnchorClicked, this, [this](const QString&) { HLINFOAnchorClick(); });
    PS_RB_VALUE = new QLabel("Noch keine Summe", Panel2);
    NameControl(PS_RB_VALUE, "PS_RB_VALUE");
    PS_RB_VALUE->setFont(FormFont(11, true));
    PS_RB_VALUE->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QWidget* panel1 = Panel(Panel2, "Panel1");
    panel1->setFixedWidth(128);
    auto* panel1Layout = new QHBoxLayout(panel1);
    panel1Layout->setContentsMargins(4, 4, 0, 0);
    fok = new QPushButton(ToQString("\xDC&bernehmen"), panel1);
    NameControl(fok, "fok");
    fok->setFont(FormFont(11, true));
    fok->setIcon(QIcon(glyphs_->Pixmap(1, devicePixelRatioF())));
    connect(fok, &QPushButton::clicked, this, [this] { session_->Transfer(); });
    panel1Layout->addWidget(fok);
    panel1Layout->addWidget(new QSizeGrip(panel1), 0, Qt::AlignBottom | Qt::AlignRight);
    bottom->addWidget(HLINFO, 1, Qt::AlignVCenter);
    bottom->addWidget(PS_RB_VALUE);
    bottom->addWidget(panel1);
    root->addWidget(Panel2);

    connect(flong, &QPushButton::clicked, this, [this] { flongClick(); });

    // The banner floats over the client area, anchored left and bottom.
    FlatPanelWarn = new TWarningBanner(this);

    for (int col = 0; col < session_->Grid().ColCount(); ++col) {
        const TGridColumn& column = session_->Grid().Column(col);
        // Giving a hidden column a width shows it again, so the width goes first.
        DG->setColumnWidth(col, col == 0 ? static_cast<int>(column.Width * kGridScale) : column.Width);
        DG->setColumnHidden(col, !column.Visible);
    }
    SetSettingsFolder(SettingsFolder());
    RestoreWindowMetrics(this, SettingsFolder(), kMetricsName, 0, -1);
    UpdateSum();
}

void TPartPayMentsFrm::PlaceInHostWindow() {
    QRect rect(pos(), size());
    if (!PlaceInsideHostWindow(ReadIPCValueSync(kCmdMetrics), rect)) return;
    move(rect.topLeft());
    resize(rect.size());
}

// --- TSessionUI ---

void TPartPayMentsFrm::ShowMessage(const std::string& html, bool important) { ShowMessageBox(html, important); }

bool TPartPayMentsFrm::AskQuestion(const std::string& html) { return zr::AskQuestion(html, true, "Nein", "Ja"); }

void TPartPayMentsFrm::ShowCheckReport(const std::string& html) {
    ShowMessageBox(html, false, [](const std::string& target) { ShowMessageBox(target, false); });
}

void TPartPayMentsFrm::ShowError(const std::string& text) { ShowMessageBox(text, true); }

void TPartPayMentsFrm::RequestClose() {
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void TPartPayMentsFrm::ShowBusy() { ShowBusyCursor(); }
void TPartPayMentsFrm::HideBusy() { HideBusyCursor(); }

void TPartPayMentsFrm::BringToFront() {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void TPartPayMentsFrm::Flash() { QApplication::alert(this); }

void TPartPayMentsFrm::FocusGrid() { DG->setFocus(); }

void TPartPayMentsFrm::SetEditable(bool editable) {
    session_->Editable = editable;
    for (QWidget* control : {static_cast<QWidget*>(flong), static_cast<QWidget*>(fok),
                             static_cast<QWidget*>(DCFilter), static_cast<QWidget*>(HTMLabel2),
                             static_cast<QWidget*>(sCheckBox_TypeNameChange)}) {
        control->setEnabled(editable);
    }
    model_->SetEditable(editable);
    HTMLabel1->SetHtmlText(std::string(editable ? kEditableText : kReadOnlyText) + kCumulativeLink);
}

std::string TPartPayMentsFrm::Caption() const { return FromQString(windowTitle()); }
void TPartPayMentsFrm::SetCaption(const std::string& caption) { setWindowTitle(ToQString(caption)); }
void TPartPayMentsFrm::SetStatusInfo(const std::string& html) { HLINFO->SetHtmlText(html); }

void TPartPayMentsFrm::GridChanged() {
    model_->Reload();
    FitColumns();
    UpdateSum();
}

void TPartPayMentsFrm::LoadColumnLayout() {
    TDataGrid& grid = session_->Grid();
    grid.BeginUpdate();
    try {
        if (FileExistsEx(ColumnLayoutFile())) grid.LoadColumnLayout(ReadFileBytes(ColumnLayoutFile()));
    } catch (const std::exception&) {
        // A layout that cannot be read leaves the form's own.
    }
    grid.EndUpdate();
    const int brutto = grid.ColumnByFieldName("Brutto");
    if (brutto >= 0) {
        grid.Column(brutto).DisplayMask = std::string(AmountDisplayFormat);
        grid.Column(brutto).EditMask = "#######.00";
        grid.Column(brutto).Bold = true;
    }
    model_->Reload();
    for (int col = 0; col < grid.ColCount(); ++col) {
        DG->setColumnWidth(col, grid.Column(col).Width);
        DG->setColumnHidden(col, !grid.Column(col).Visible);
    }
    FitColumns();
}

void TPartPayMentsFrm::LoadFilterHistory(const std::string& addressId) {
    TFastJSON history;
    history.LoadFromFile(SearchHistoryFile(), true, false);
    TJsonObject& entry = history.Values(addressId).AsObject();
    const std::string lines = entry.Values("Text").AsString();
    const std::string text = entry.Values("Items").AsString();
    DCFilter->clear();
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find_first_of("\r\n", start);
        if (end == std::string::npos) end = lines.size();
        if (end > start) DCFilter->addItem(ToQString(lines.substr(start, end - start)));
        start = end + 1;
    }
    DCFilter->setEditText(ToQString(text));
    history.SaveToFile(SearchHistoryFile(), true);
}

void TPartPayMentsFrm::AddSearchItem(const std::string& text) {
    if (DCFilter->findText(ToQString(text), Qt::MatchFixedString) < 0) DCFilter->addItem(ToQString(text));
}

void TPartPayMentsFrm::SetTypeNameChange(bool checked) { sCheckBox_TypeNameChange->setChecked(checked); }

void TPartPayMentsFrm::ShowOutputPreview(const std::string& rvfFile) {
    if (!previewPanel_) {
        previewPanel_ = Panel(Panel4, "PreviewPanel");
        Panel4->layout()->addWidget(previewPanel_);
        // The pane takes its place at once, so the list does not jump when the listing arrives.
        zr::ShowOutputPreview(std::string(), previewPanel_);
    }
    // Reading the listing is the slowest part of job loading and only the list is needed to start work:
    // the pane fills on the next turn of the event loop, once the loaded list is on its way to the screen.
    QMetaObject::invokeMethod(
        this, [this, rvfFile] { zr::ShowOutputPreview(rvfFile, previewPanel_); }, Qt::QueuedConnection);
}

void TPartPayMentsFrm::SetBannerMismatch(const std::string& html) { FlatPanelWarn->SetMismatch(html); }

// Job loading asks for the slide only when "ShowAnimation" is on.
void TPartPayMentsFrm::SlideInBanner() { FlatPanelWarn->SlideIn(true); }

void TPartPayMentsFrm::ShowBannerNow() { FlatPanelWarn->ShowForAWhile(ReadBoolSetting("ShowAnimation", true)); }

bool TPartPayMentsFrm::ShowHelpWindow(const std::string& dbPath) {
    try {
        return zr::ShowHelpWindow(this, dbPath) != nullptr;
    } catch (const std::exception& e) {
        ShowError(e.what());
        return false;
    }
}

void TPartPayMentsFrm::BringHelpToFront() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* help = qobject_cast<THlpFrm*>(window); help && help->isVisible()) {
            help->raise();
            help->activateWindow();
        }
    }
}

void TPartPayMentsFrm::ChangePrintName(const std::string& currentName, int itemCount, bool duringTransfer) {
    try {
        TTypeNameResult result =
            EditTypeName(itemCount, currentName, this, duringTransfer ? Panel2->height() + 20 : -1);
        if (!result.accepted || Trim(result.text).empty()) return;
        std::string answer = WriteIPCValueSync(result.text, -1, false, kCmdPrintName);
        std::string error;
        if (!ReadTransferAnswer(answer, error) && !duringTransfer) ShowMessage("<b>" + error, true);
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

void TPartPayMentsFrm::OpenScriptEditor(const std::string& dbPath, int col, int row) {
    zr::OpenScriptEditor(this, dbPath, col, row);
}

void TPartPayMentsFrm::SaveWindowState(const std::string& addressId) {
    SaveWindowMetrics(this, SettingsFolder(), kMetricsName, -1, false);
    TDataGrid& grid = session_->Grid();
    for (int col = 0; col < grid.ColCount(); ++col) {
        if (!DG->isColumnHidden(col)) grid.Column(col).Width = DG->columnWidth(col);
    }
    try {
        ForceFolders(SettingsFolder());
        SaveStreamRetry(grid.SaveColumnLayout(), ColumnLayoutFile());
    } catch (const std::exception&) {
        // The next start shows the form's layout.
    }
    // The job's Info values that job loading put into the list belong to the job, not to the history.
    std::string lines;
    for (int i = 0; i < DCFilter->count(); ++i) lines += FromQString(DCFilter->itemText(i)) + "\r\n";
    if (!session_->InfoTexts.empty()) lines = ReplaceTextIgnoreCase(lines, session_->InfoTexts, "");
    TFastJSON history;
    history.LoadFromFile(SearchHistoryFile(), true, false);
    TJsonObject& entry = history.Values(addressId).AsObject();
    entry.Values("Text").SetAsString(Trim(lines));
    entry.Values("Items").SetAsString(FromQString(DCFilter->currentText()));
    history.SaveToFile(SearchHistoryFile(), true);
}

// --- Handlers ---

void TPartPayMentsFrm::flongClick() {
    const std::string text = FromQString(DCFilter->currentText());
    AddSearchItem(std::string(Trim(text)));
    Search(text, [this](TVirtualDataSet& rows, const std::string& id) { AddFromDataSet(rows, id); });
}

void TPartPayMentsFrm::Search(const std::string& text,
                              const std::function<void(TVirtualDataSet&, const std::string&)>& add) {
    TBusyCursor busy;
    auto result = std::make_unique<TVirtualDataSet>();
    // A query the host cannot run leaves the result closed: the finder then says that nothing was found.
    std::string error;
    std::unique_ptr<TQueryRunner> runner = session_->QueryRunner();
    QueryFinderCandidates(*runner, session_->Job(), session_->LinkedDocs.OrderIds(), *result, Trim(text),
                          session_->NumberPrefixSetting, error);
    ShowFinder(this, std::move(result), text, add);
}

int TPartPayMentsFrm::AddFromDataSet(TVirtualDataSet& result, const std::string& id) {
    const int outcome = AddRecordToGrid(session_->Grid(), &result, id);
    if (outcome == kBindAdded) WaveAdd_->Play();
    if (outcome == kBindUpdated) WaveUpdate_->Play();
    if (outcome != kBindNothing) GridChanged();
    return outcome;
}

int TPartPayMentsFrm::TakeOverLookup(int gridRow, const std::string& number, TVirtualDataSet& result,
                                     const std::string& id) {
    TDataGrid& grid = session_->Grid();
    // Only the row as it was looked up is replaced: a row the user changed or removed meanwhile stays.
    const bool typedRowUnchanged =
        gridRow < grid.RowCount() && grid.Cell("ID", gridRow).empty() && grid.Cell("Number", gridRow) == number;
    const int rowsBefore = grid.RowCount();
    const int outcome = AddFromDataSet(result, id);
    if (outcome == kBindAdded && typedRowUnchanged && grid.RowCount() > rowsBefore) {
        grid.DeleteRow(gridRow);
        GridChanged();
    }
    return outcome;
}

void TPartPayMentsFrm::NumberLookup(int gridRow) {
    if (!session_->Editable) return;
    const std::string number = session_->Grid().Cell("Number", gridRow);
    Search(number, [this, gridRow, number](TVirtualDataSet& rows, const std::string& id) {
        TakeOverLookup(gridRow, number, rows, id);
    });
}

void TPartPayMentsFrm::UpdateSum() {
    const TDataGrid& grid = session_->Grid();
    if (grid.InUpdate()) return;
    double sum = 0;
    for (int row = 1; row < grid.RowCount(); ++row) sum += StrToFloatDef(grid.Cell("Brutto", row), 0);
    PS_RB_VALUE->setText(ToQString("Summe: " + FormatFloat(AmountDisplayFormat, sum)));
}

bool TPartPayMentsFrm::BannerVisible() const { return FlatPanelWarn->isVisible(); }

void TPartPayMentsFrm::HideBanner() { FlatPanelWarn->Dismiss(); }

void TPartPayMentsFrm::HTMLabel1AnchorClick(const QString& target) {
    const std::string& db = session_->DBPath;
    try {
        if (target == "c") {
            session_->CheckAndReport(1);
        } else if (target == "h") {
            ShowHelpWindow(db);
        } else if (target == "n") {
            if (!db.empty() && !session_->LinkUID.empty()) ShowNotes(db, session_->LinkUID);
        } else if (target == "cv") {
            ShowContentsValidator(db, session_->Grid(), session_->Job(), this);
        }
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

void TPartPayMentsFrm::HTMLabel2AnchorClick() {
    session_->NameChangeDone = true;
    ChangePrintName(OrderText(session_->Job(), "PrintName"), session_->ListedItemCount(), false);
}

void TPartPayMentsFrm::HLINFOAnchorClick() {
    if (session_->Job().IsValid()) {
        WriteIPCValueASync("OrderID=" + OrderText(session_->Job(), "ID"), -1, false, kCmdGotoOrder);
    }
}

void TPartPayMentsFrm::ShowGridMenu(const QModelIndex& index) {
    if (!session_->Editable) return;
    session_->Grid().SetCurrentCell(index.column(), TGridModel::GridRow(index.row()));
    THtmlMenu menu(this);
    connect(menu.AddHtmlAction("Zeile <b>entfernen"), &QAction::triggered, this, [this] {
        TDataGrid& grid = session_->Grid();
        grid.DeleteRow(grid.CurrentRow());
        GridChanged();
        FocusGrid();
    });
    menu.addSeparator();
    connect(menu.AddHtmlAction("Gehe <b>zum Auftrag"), &QAction::triggered, this, [this] { GoToOrder(); });
    const QRect cell = DG->visualRect(index);
    menu.exec(DG->viewport()->mapToGlobal(QPoint(cell.right(), cell.top())));
}

void TPartPayMentsFrm::GoToOrder() {
    const TDataGrid& grid = session_->Grid();
    const std::string& id = grid.Cell("ID", grid.CurrentRow());
    if (id.empty()) {
        ShowMessage(kGoToOrderNeedsSearch, true);
        return;
    }
    WriteIPCValueASync("OrderID=" + id, -1, false, kCmdGotoOrder);
}

bool TPartPayMentsFrm::GridRowKey(int key, Qt::KeyboardModifiers modifiers) {
    if (!session_->Editable) return false;
    TDataGrid& grid = session_->Grid();
    const QModelIndex current = DG->currentIndex();
    const int row = current.isValid() ? TGridModel::GridRow(current.row()) : grid.RowCount() - 1;
    if (key == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        grid.InsertRow(row);
        GridChanged();
        SelectGridRow(row);
        return true;
    }
    if (key == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        grid.DeleteRow(row);
        GridChanged();
        SelectGridRow(std::min(row, grid.RowCount() - 1));
        return true;
    }
    if (key == Qt::Key_Down && modifiers == Qt::NoModifier && row == grid.RowCount() - 1) {
        // A new row only below a row that holds something, so the list never ends in a trail of empty rows.
        bool filled = false;
        for (int col = 0; col < grid.ColCount() && !filled; ++col) {
            const TGridColumn& column = grid.Column(col);
            filled = column.Kind != TGridColumnKind::RowButton && !SameText(column.FieldName, "Pos") &&
                     !grid.Cell(col, row).empty();
        }
        if (!filled) return false;
        const int added = grid.AppendRow();
        grid.SetCell("Pos", added, std::to_string(added));
        GridChanged();
        SelectGridRow(added);
        return true;
    }
    return false;
}

void TPartPayMentsFrm::SelectGridRow(int gridRow) {
    const QModelIndex current = DG->currentIndex();
    const int column = current.isValid() ? current.column() : session_->Grid().ColumnByFieldName("Number");
    DG->setCurrentIndex(model_->index(gridRow - 1, column));
}

void TPartPayMentsFrm::FitColumns() {
    // From the grid's own widths, so fitting again at every resize does not wear the proportions down.
    const TDataGrid& grid = session_->Grid();
    const int room = DG->viewport()->width();
    const int fixed = DG->isColumnHidden(0) ? 0 : static_cast<int>(grid.Column(0).Width * kGridScale);
    int scalable = 0;
    int last = -1;
    for (int col = 1; col < grid.ColCount(); ++col) {
        if (DG->isColumnHidden(col)) continue;
        scalable += grid.Column(col).Width;
        last = col;
    }
    if (last < 0 || scalable <= 0 || room <= fixed) return;
    if (fixed > 0) DG->setColumnWidth(0, fixed);
    int used = DG->isColumnHidden(0) ? 0 : DG->columnWidth(0);
    for (int col = 1; col < grid.ColCount(); ++col) {
        if (DG->isColumnHidden(col)) continue;
        // The last visible column takes what rounding left, so the columns end exactly at the edge.
        const int width = col == last ? room - used : grid.Column(col).Width * (room - fixed) / scalable;
        DG->setColumnWidth(col, std::max(width, 20));
        used += DG->columnWidth(col);
    }
}

// --- Events ---

void TPartPayMentsFrm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FlatPanelWarn->Place();
    FitColumns();
    if (!loadPosted_) {
        loadPosted_ = true;
        // Job loading runs once the window is on screen, so its messages have a window to belong to.
        QMetaObject::invokeMethod(
            this,
            [this] {
                session_->LoadJob();
                Q_EMIT JobLoaded();
            },
            Qt::QueuedConnection);
    }
}

void TPartPayMentsFrm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitColumns();
}

void TPartPayMentsFrm::closeEvent(QCloseEvent* event) {
    if (session_->CloseQuery()) {
        event->accept();
    } else {
        event->ignore();
    }
}

bool TPartPayMentsFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DCFilter->lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            flongClick();
            DCFilter->setFocus();
            return true;
        }
    }
    if (watched == DG && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = DG->currentIndex();
        // F2 is the view's edit key; in an invoice number cell it looks the number up instead.
        if (key->key() == Qt::Key_F2 && current.isValid() &&
            session_->Grid().Column(current.column()).Kind == TGridColumnKind::Lookup) {
            NumberLookup(TGridModel::GridRow(current.row()));
            return true;
        }
        if (GridRowKey(key->key(), key->modifiers())) return true;
    }
    if (watched == DG->viewport() && event->type() == QEvent::Resize) FitColumns();
    return QWidget::eventFilter(watched, event);
}

}  // namespace zr
