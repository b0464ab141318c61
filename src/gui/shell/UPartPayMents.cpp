#include "gui/shell/UPartPayMents.h"

#include "data/grid/UGridBinding.h"
#include "data/json/UBLJSONObject.h"
#include "data/table/UVirtualDataset.h"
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
#include "shell/USettingsStore.h"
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
#include <QMouseEvent>
#include <QPushButton>
#include <QSizeGrip>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace zr {

namespace {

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

const char* const kCalendarGlyph =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">)"
    R"(<rect x="1.5" y="2.5" width="13" height="12" rx="1.5" fill="#ffffff" stroke="#2f5f8f" stroke-width="1.4"/>)"
    R"(<rect x="1.5" y="2.5" width="13" height="3.5" fill="#2f5f8f"/>)"
    R"(<path d="M4 8.5h2M7 8.5h2M10 8.5h2M4 11.5h2M7 11.5h2" stroke="#2f5f8f" stroke-width="1.6"/></svg>)";

// The grid's fonts and row height are those of the form, scaled by 1.2 as the window has always shown them.
constexpr double kGridScale = 1.2;

QWidget* Panel(QWidget* parent, const char* name) {
    auto* panel = new QWidget(parent);
    NameControl(panel, name);
    return panel;
}

}  // namespace

TPartPayMentsFrm::TPartPayMentsFrm(TBLJSONObject& job, TSessionServices services, QWidget* parent)
    : QWidget(parent) {
    session_ = std::make_unique<TFinalInvoiceSession>(job, *this, std::move(services));
    BuildForm();
}

TPartPayMentsFrm::~TPartPayMentsFrm() = default;

void TPartPayMentsFrm::BuildForm() {
    NameControl(this, "PartPayMentsFrm");
    setWindowTitle(ToQString(session_text::kCaption));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFont(FormFont(11));
    SetFormColour(this, Qt::white);
    setMinimumSize(640, 250);
    resize(632, 375);
    glyphs_ = std::make_unique<TImageList>(std::vector<QByteArray>{kSearchGlyph, kTransferGlyph, kCalendarGlyph}, 16);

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
    panel4Layout->addWidget(BuildSearchRow(Panel4));
    BuildGrid(Panel4);
    root->addWidget(panel8, 1);
    // The banner's room below the list: there while the banner is, so that it never covers a row.
    QWidget* bannerRoom = Panel(this, "BannerRoom");
    root->addWidget(bannerRoom);
    root->addWidget(BuildBottomPanel());
    FlatPanelWarn = new TWarningBanner(this, bannerRoom, Panel2);

    // The keyboard goes through the window in reading order: the search row, the instruction's links, the
    // list, the job's link and the transfer.
    const std::vector<QWidget*> chain = {DCFilter, flong, sCheckBox_TypeNameChange, HTMLabel2, HTMLabel1, DG, HLINFO, fok};
    for (size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);

    ShowColumns();
    ApplyWindowInfo(this, session_->WindowPlacement(WindowInfoOf(this), DesktopFromScreens()));
    UpdateSum();
}

QWidget* TPartPayMentsFrm::BuildSearchRow(QWidget* parent) {
    QWidget* ptop1 = Panel(parent, "ptop1");
    ptop1->setFixedHeight(77);
    auto* topLayout = new QVBoxLayout(ptop1);
    topLayout->setContentsMargins(5, 6, 5, 2);
    topLayout->setSpacing(4);
    auto* searchRow = new QHBoxLayout;
    flong = new QPushButton("Suchen", ptop1);
    NameControl(flong, "flong");
    flong->setIcon(QIcon(glyphs_->Pixmap(0, devicePixelRatioF())));
    connect(flong, &QPushButton::clicked, this, [this] { flongClick(); });
    flong->installEventFilter(this);
    DCFilter = new QComboBox(ptop1);
    NameControl(DCFilter, "DCFilter");
    DCFilter->setEditable(true);
    DCFilter->setInsertPolicy(QComboBox::NoInsert);
    DCFilter->setFont(FormFont(11, true));
    DCFilter->setFixedWidth(230);
    DCFilter->lineEdit()->setPlaceholderText(ToQString(kSearchPrompt));
    // Enter reaches the combo box from the window system and its line edit from inside: both search.
    DCFilter->installEventFilter(this);
    DCFilter->lineEdit()->installEventFilter(this);
    DCFilter->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DCFilter, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.addAction(ToQString("Verlauf l\xF6schen"), this,
                       [this] { session_->ClearSearchHistory(FromQString(DCFilter->currentText())); });
        menu.exec(DCFilter->mapToGlobal(pos));
    });
    sCheckBox_TypeNameChange = new QCheckBox(ptop1);
    NameControl(sCheckBox_TypeNameChange, "sCheckBox_TypeNameChange");
    sCheckBox_TypeNameChange->setChecked(session_->TypeNameChange());
    connect(sCheckBox_TypeNameChange, &QCheckBox::toggled, this, [this](bool on) { session_->SetTypeNameChange(on); });
    HTMLabel2 = new THTMLabel(ptop1);
    NameControl(HTMLabel2, "HTMLabel2");
    HTMLabel2->SetWordWrap(false);
    HTMLabel2->SetHtmlText("Name \xE4ndern bei \xDC" "bernehmen. <A href=\"x\">Jetzt</A>");
    connect(HTMLabel2, &THTMLabel::AnchorClicked, this, [this](const QString&) { session_->ChangePrintName(); });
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
    return ptop1;
}

void TPartPayMentsFrm::BuildGrid(QWidget* parent) {
    // The grid between two 5-px spacers.
    auto* gridRow = new QHBoxLayout;
    gridRow->setContentsMargins(5, 0, 5, 0);
    model_ = new TGridModel(session_->Grid(), this);
    DG = new QTableView(parent);
    NameControl(DG, "DG");
    DG->setModel(model_);
    auto* delegate =
        new TGridDelegate(session_->Grid(), flong->icon(), QIcon(glyphs_->Pixmap(2, devicePixelRatioF())), DG);
    DG->setItemDelegate(delegate);
    connect(delegate, &TGridDelegate::LookupRequested, this, [this](const QModelIndex& index) {
        // The lookup opens another window: the editor it came from is done.
        DG->setFocus();
        session_->NumberLookup(TGridModel::GridRow(index.row()));
    });
    DG->installEventFilter(this);
    DG->setFrameShape(QFrame::NoFrame);
    DG->setFont(FormFont(static_cast<int>(12 * kGridScale)));
    DG->horizontalHeader()->setFont(FormFont(static_cast<int>(11 * kGridScale)));
    DG->verticalHeader()->hide();
    DG->verticalHeader()->setDefaultSectionSize(static_cast<int>(19 * kGridScale));
    // The columns keep their order: nothing offers to move them and the layout file keeps no order of the view.
    DG->horizontalHeader()->setSectionsMovable(false);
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
    // The row menu also on a right click, the menu key and Shift+F10 (at the current cell).
    DG->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DG, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex at = DG->indexAt(pos);
        const QModelIndex index = at.isValid() ? at : DG->currentIndex();
        if (index.isValid()) ShowGridMenu(index);
    });
    connect(DG->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (index.isValid()) session_->Grid().SetCurrentCell(index.column(), TGridModel::GridRow(index.row()));
    });
    // The grid tells its model of every change; the sum and the columns follow the model.
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { UpdateSum(); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { UpdateSum(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateSum(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        ShowColumns();
        UpdateSum();
    });
    gridRow->addWidget(DG);
    static_cast<QVBoxLayout*>(parent->layout())->addLayout(gridRow, 1);
    WaveAdd_ = std::make_unique<TWaveSound>(":/sounds/row-added.wav");
    WaveUpdate_ = std::make_unique<TWaveSound>(":/sounds/row-updated.wav");
    dropBinding_ = new TDropHelper(DG);
    dropBinding_->SetAddCallback(
        [this](TVirtualDataSet& result, const std::string& id) { session_->AddFromDataSet(result, id); });
}

QWidget* TPartPayMentsFrm::BuildBottomPanel() {
    // Panel2: the sum, the job's info line and the transfer button.
    Panel2 = Panel(this, "Panel2");
    Panel2->setFixedHeight(35);
    auto* bottom = new QHBoxLayout(Panel2);
    bottom->setContentsMargins(6, 0, 0, 0);
    HLINFO = new THTMLabel(Panel2);
    NameControl(HLINFO, "HLINFO");
    HLINFO->SetEllipsis(true);
    HLINFO->SetHtmlText("----------------------");
    connect(HLINFO, &THTMLabel::AnchorClicked, this, [this](const QString&) { session_->GoToJobOrder(); });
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
    fok->installEventFilter(this);
    connect(fok, &QPushButton::clicked, this, [this] { session_->Transfer(); });
    panel1Layout->addWidget(fok);
    panel1Layout->addWidget(new QSizeGrip(panel1), 0, Qt::AlignBottom | Qt::AlignRight);
    bottom->addWidget(HLINFO, 1, Qt::AlignVCenter);
    bottom->addWidget(PS_RB_VALUE);
    bottom->addWidget(panel1);
    return Panel2;
}

void TPartPayMentsFrm::PlaceInHostWindow() {
    TScreenRect rect = TScreenRect::FromSize(x(), y(), width(), height());
    if (!PlaceInsideHostWindow(session_->HostWindowMetrics(), rect)) return;
    move(rect.left, rect.top);
    resize(rect.Width(), rect.Height());
}

// --- TSessionUI ---

void TPartPayMentsFrm::ShowMessage(const std::string& html, bool important) { ShowMessageBox(html, important); }

TAnswer TPartPayMentsFrm::AskQuestion(const std::string& html) {
    return AskQuestionAnswer(html, true, "Nein", "Ja");
}

void TPartPayMentsFrm::ShowCheckReport(const std::string& html) {
    ShowMessageBox(html, false, [](const std::string& target) { ShowMessageBox(target, false); });
}

void TPartPayMentsFrm::RequestClose() {
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void TPartPayMentsFrm::ShowBusy() { ShowBusyCursor(); }
void TPartPayMentsFrm::HideBusy() { HideBusyCursor(); }

void TPartPayMentsFrm::BringToFront(bool flash) {
    if (flash) QApplication::alert(this);
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void TPartPayMentsFrm::FocusGrid() { DG->setFocus(); }

void TPartPayMentsFrm::SetEditable(bool editable) {
    for (QWidget* control : {static_cast<QWidget*>(flong), static_cast<QWidget*>(fok),
                             static_cast<QWidget*>(DCFilter), static_cast<QWidget*>(HTMLabel2),
                             static_cast<QWidget*>(sCheckBox_TypeNameChange)}) {
        control->setEnabled(editable);
    }
    model_->SetEditable(editable);
    HTMLabel1->SetHtmlText(std::string(editable ? kEditableText : kReadOnlyText) + kCumulativeLink);
}

void TPartPayMentsFrm::SetCaption(const std::string& caption) { setWindowTitle(ToQString(caption)); }
void TPartPayMentsFrm::SetStatusInfo(const std::string& html) { HLINFO->SetHtmlText(html); }

void TPartPayMentsFrm::ShowSearchHistory(const TSearchHistory& history) {
    DCFilter->clear();
    for (const std::string& item : history.items) DCFilter->addItem(ToQString(item));
    // Qt makes the first item added the current one: the box shows the history's own text instead.
    DCFilter->setEditText(ToQString(history.text));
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

void TPartPayMentsFrm::ShowBanner(bool now) {
    // Job loading asks for the slide only when "ShowAnimation" is on; a second start shows it at once and
    // lets the setting decide whether it slides.
    if (now) FlatPanelWarn->ShowForAWhile(ReadBoolSetting("ShowAnimation", true));
    else FlatPanelWarn->SlideIn(true);
}

bool TPartPayMentsFrm::ShowHelpWindow(const std::string& dbPath) {
    try {
        return zr::ShowHelpWindow(this, dbPath) != nullptr;
    } catch (const std::exception& e) {
        ShowMessage(e.what(), true);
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

void TPartPayMentsFrm::ShowFinder(std::unique_ptr<TVirtualDataSet> result, const std::string& searchText,
                                  TFinderAdd add) {
    zr::ShowFinder(this, std::move(result), searchText, std::move(add));
}

void TPartPayMentsFrm::PlayRowSound(int outcome) {
    if (outcome == kBindAdded) WaveAdd_->Play();
    if (outcome == kBindUpdated) WaveUpdate_->Play();
}

std::string TPartPayMentsFrm::AskPrintName(const std::string& currentName, int itemCount, bool duringTransfer) {
    TTypeNameResult result = EditTypeName(itemCount, currentName, this, duringTransfer ? Panel2->height() + 20 : -1);
    if (!result.accepted || Trim(result.text).empty()) return {};
    return result.text;
}

void TPartPayMentsFrm::OpenScriptEditor(const std::string& dbPath, int col, int row) {
    zr::OpenScriptEditor(this, dbPath, col, row);
}

TWindowState TPartPayMentsFrm::WindowState() const {
    TWindowState state;
    state.window = WindowInfoOf(this);
    state.desktop = DesktopFromScreens();
    for (int col = 0; col < model_->columnCount(); ++col) {
        int width = DG->isColumnHidden(col) ? -1 : DG->columnWidth(col);
        // The row button column is shown scaled: what is kept is its unscaled width, or it would grow at
        // every run.
        if (col == 0 && width > 0) width = static_cast<int>(std::lround(width / kGridScale));
        state.columnWidths.push_back(width);
    }
    state.searchText = FromQString(DCFilter->currentText());
    return state;
}

// --- Handlers ---

void TPartPayMentsFrm::flongClick() { session_->Search(FromQString(DCFilter->currentText())); }

// The grid tells its model only outside a bulk update, so the sum is never read half-way.
void TPartPayMentsFrm::UpdateSum() { PS_RB_VALUE->setText(ToQString(session_->SumText())); }

bool TPartPayMentsFrm::BannerVisible() const { return FlatPanelWarn->isVisible(); }

void TPartPayMentsFrm::HideBanner() { FlatPanelWarn->Dismiss(); }

void TPartPayMentsFrm::HTMLabel1AnchorClick(const QString& target) {
    const std::string& db = session_->DBPath();
    try {
        if (target == "c") {
            session_->CheckAndReport(1);
        } else if (target == "h") {
            ShowHelpWindow(db);
        } else if (target == "n") {
            if (!db.empty() && !session_->LinkUID().empty()) ShowNotes(db, session_->LinkUID());
        } else if (target == "cv") {
            ShowContentsValidator(db, session_->Grid(), session_->Job(), this);
        }
    } catch (const std::exception& e) {
        ShowMessage(e.what(), true);
    }
}

void TPartPayMentsFrm::ShowGridMenu(const QModelIndex& index) {
    if (!session_->Editable()) return;
    const int gridRow = TGridModel::GridRow(index.row());
    session_->Grid().SetCurrentCell(index.column(), gridRow);
    THtmlMenu menu(this);
    connect(menu.AddHtmlAction("Zeile <b>entfernen"), &QAction::triggered, this, [this, gridRow] {
        session_->ListAction(TListAction::RemoveRow, gridRow);
        FocusGrid();
    });
    menu.addSeparator();
    connect(menu.AddHtmlAction("Gehe <b>zum Auftrag"), &QAction::triggered, this,
            [this, gridRow] { session_->GoToOrder(gridRow); });
    const QRect cell = DG->visualRect(index);
    menu.exec(DG->viewport()->mapToGlobal(QPoint(cell.right(), cell.top())));
}

int TPartPayMentsFrm::CurrentGridRow() const {
    const QModelIndex current = DG->currentIndex();
    return current.isValid() ? TGridModel::GridRow(current.row()) : session_->Grid().RowCount() - 1;
}

bool TPartPayMentsFrm::GridRowKey(int key, Qt::KeyboardModifiers modifiers) {
    TListAction action;
    if (key == Qt::Key_Insert && modifiers == Qt::NoModifier) action = TListAction::InsertRow;
    else if (key == Qt::Key_Delete && modifiers == Qt::ControlModifier) action = TListAction::RemoveRow;
    else if (key == Qt::Key_Down && modifiers == Qt::NoModifier) action = TListAction::AddRowBelow;
    else if (key == Qt::Key_Up && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) action = TListAction::MoveRowUp;
    else if (key == Qt::Key_Down && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) action = TListAction::MoveRowDown;
    else return false;
    if (!session_->ListAction(action, CurrentGridRow())) return false;
    SelectGridRow(session_->Grid().CurrentRow());
    return true;
}

bool TPartPayMentsFrm::RowDragEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex at = DG->indexAt(mouse->position().toPoint());
        rowDragFrom_ = mouse->button() == Qt::LeftButton && at.isValid() && model_->Editable() &&
                               session_->Grid().Column(at.column()).Kind == TGridColumnKind::RowButton
                           ? at.row()
                           : -1;
        rowDragStart_ = mouse->position().toPoint();
        rowDragging_ = false;
        return false;  // a press and release in place is a click: the row menu
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (rowDragFrom_ < 0 || !(mouse->buttons() & Qt::LeftButton)) return false;
        if (!rowDragging_ && (mouse->position().toPoint() - rowDragStart_).manhattanLength() < QApplication::startDragDistance())
            return true;
        rowDragging_ = true;
        DG->viewport()->setCursor(Qt::ClosedHandCursor);
        // The row under the mouse is where the dragged row goes: it is shown as the current one meanwhile.
        const QModelIndex over = DG->indexAt(mouse->position().toPoint());
        if (over.isValid()) DG->setCurrentIndex(model_->index(over.row(), DG->currentIndex().column()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (rowDragFrom_ < 0) return false;
        const int from = rowDragFrom_;
        const bool dragged = rowDragging_;
        rowDragFrom_ = -1;
        rowDragging_ = false;
        if (!dragged) return false;
        DG->viewport()->unsetCursor();
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        const QModelIndex over = DG->indexAt(at);
        // Let go above the rows, the row goes first; below them, last.
        const int to = over.isValid() ? over.row() : at.y() < 0 ? 0 : model_->rowCount() - 1;
        if (session_->MoveRow(TGridModel::GridRow(from), TGridModel::GridRow(to))) SelectGridRow(session_->Grid().CurrentRow());
        else SelectGridRow(TGridModel::GridRow(from));
        return true;
    }
    default:
        return false;
    }
}

bool TPartPayMentsFrm::LeavesGrid(const QKeyEvent& key) {
    const bool control = key.modifiers().testFlag(Qt::ControlModifier);
    const bool back = key.key() == Qt::Key_Backtab || (key.key() == Qt::Key_Tab && key.modifiers().testFlag(Qt::ShiftModifier));
    if (key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab) return false;
    // Tab wraps around inside the grid: after its last cell, before its first, and with Ctrl always, it
    // goes on to the window's next control instead, so the keyboard is never trapped in the list.
    const QModelIndex current = DG->currentIndex();
    int first = -1, last = -1;
    for (int col = 0; col < model_->columnCount(); ++col) {
        if (DG->isColumnHidden(col)) continue;
        if (first < 0) first = col;
        last = col;
    }
    const bool atEnd = !current.isValid() || (back ? current.row() == 0 && current.column() <= first
                                                   : current.row() == model_->rowCount() - 1 && current.column() >= last);
    if (!control && !atEnd) return false;
    focusNextPrevChild(!back);
    return true;
}

void TPartPayMentsFrm::SelectGridRow(int gridRow) {
    // After a row moved the view has forgotten its cell; the grid still knows the column the user was in.
    const QModelIndex current = DG->currentIndex();
    const int remembered = session_->Grid().CurrentCol();
    const int column = current.isValid() ? current.column()
                       : remembered > 0 ? remembered
                                        : session_->Grid().ColumnByFieldName("Number");
    DG->setCurrentIndex(model_->index(TGridModel::ModelRow(gridRow), column));
}

void TPartPayMentsFrm::ShowColumns() {
    const TDataGrid& grid = session_->Grid();
    for (int col = 0; col < grid.ColCount(); ++col) {
        // Giving a hidden column a width shows it again, so the width goes first.
        DG->setColumnWidth(col, col == 0 ? static_cast<int>(grid.Column(col).Width * kGridScale) : grid.Column(col).Width);
        DG->setColumnHidden(col, !grid.Column(col).Visible);
    }
    FitColumns();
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
    if ((watched == DCFilter || watched == DCFilter->lineEdit()) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            flongClick();
            DCFilter->setFocus();
            return true;
        }
    }
    // Enter on a button that has the keyboard presses it, as Space does: this window is no dialog, where Qt
    // would do so itself, and office users press Enter.
    if ((watched == fok || watched == flong) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            static_cast<QPushButton*>(watched)->animateClick();
            return true;
        }
    }
    if (watched == DG && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = DG->currentIndex();
        // F2 is the view's edit key; in an invoice number cell it looks the number up instead.
        if (key->key() == Qt::Key_F2 && current.isValid() &&
            session_->Grid().Column(current.column()).Kind == TGridColumnKind::Lookup) {
            session_->NumberLookup(TGridModel::GridRow(current.row()));
            return true;
        }
        if (GridRowKey(key->key(), key->modifiers())) return true;
        if (LeavesGrid(*key)) return true;
        // Delete and Backspace on a cell that is not being edited empty it, as in a spreadsheet.
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && key->modifiers() == Qt::NoModifier &&
            current.isValid() && model_->CellEditable(current.column(), TGridModel::GridRow(current.row()))) {
            model_->setData(current, QString(), Qt::EditRole);
            return true;
        }
    }
    if (watched == DG->viewport() && event->type() == QEvent::Resize) FitColumns();
    if (watched == DG->viewport() && RowDragEvent(event)) return true;
    return QWidget::eventFilter(watched, event);
}

}  // namespace zr
