/*
 * A popup list of completion entries, filtered as the user types a word's beginning into its
 * search line. Each entry becomes one row whose display role holds its mini-HTML and whose
 * kWordRole holds its word; a proxy narrows the rows by word prefix. The search line keeps the
 * focus throughout: arrow and page keys are passed on to the list, and Enter, Return, Tab or a
 * click closes the popup and emits Chosen with the current row's word. ShowAt fills in the prefix,
 * sizes the popup and places it under the caret, or above it when there is no room below.
 */
#include "gui/report/UCompletionPopup.h"

#include "gui/common/UFormNames.h"
#include "gui/common/UHtmlDelegate.h"
#include "gui/common/UQtText.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace zr {

namespace {

// The entry's word, which the search narrows by and a choice inserts; the display role holds its mini-HTML.
constexpr int kWordRole = Qt::UserRole + 1;

}  // namespace

// Qt::Popup closes the frame on a click outside it; with WA_DeleteOnClose every close also deletes
// it.
TCompletionPopup::TCompletionPopup(const std::vector<TCompletionEntry>& entries, QWidget* parent)
    : QFrame(parent, Qt::Popup) {
    NameControl(this, "Auswahl");
    setWindowTitle(QStringLiteral("Auswahl"));
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* title = new QLabel(QStringLiteral("<b>Auswahl</b>"), this);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Anfang des Worts tippen"));
    search_->setClearButtonEnabled(true);
    NameControl(search_, "AuswahlSuche");

    model_ = new QStandardItemModel(this);
    for (const TCompletionEntry& entry : entries) {
        auto* item = new QStandardItem(ToQString(entry.html));
        item->setData(ToQString(entry.word), kWordRole);
        item->setEditable(false);
        model_->appendRow(item);
    }
    filter_ = new QSortFilterProxyModel(this);
    filter_->setSourceModel(model_);
    // The filter matches the plain word, not the mini-HTML shown.
    filter_->setFilterRole(kWordRole);

    list_ = new QListView(this);
    list_->setModel(filter_);
    list_->setItemDelegate(new THtmlItemDelegate(list_));
    // Every row is taken to be as high as the first, so long lists need no measuring.
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list never takes the focus, so typing always goes to the search line.
    list_->setFocusPolicy(Qt::NoFocus);
    NameControl(list_, "AuswahlListe");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(title);
    layout->addWidget(search_);
    layout->addWidget(list_, 1);

    connect(search_, &QLineEdit::textChanged, this, &TCompletionPopup::Narrow);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        list_->setCurrentIndex(index);
        ChooseCurrent();
    });
    search_->installEventFilter(this);
}

void TCompletionPopup::ShowAt(const QPoint& caretBottom, const QPoint& caretTop, const QString& prefix) {
    search_->setText(prefix);
    Narrow(prefix);
    QScreen* screen = QGuiApplication::screenAt(caretBottom);
    if (!screen) screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // At least the font's height plus 4, even when the list's first row reports less.
    const int rowHeight = std::max(list_->sizeHintForRow(0), fontMetrics().height() + 4);
    const int chrome = search_->sizeHint().height() + fontMetrics().height() + 20;
    const int width = std::min(520, area.width());
    const int height = std::min(chrome + rowHeight * kVisibleRows + 2 * list_->frameWidth(), area.height());
    resize(width, height);
    QPoint at = caretBottom;
    // When the popup would overrun the screen's bottom it goes above the caret, but never above
    // the screen's top; e.g. bottom 1079, caret bottom 1000, caret top 980 and height 300 give
    // 680.
    if (at.y() + height > area.bottom() + 1) at.setY(std::max(area.top(), caretTop.y() - height));
    // The popup is at most as wide as the area, so the upper bound never falls below the lower
    // one.
    at.setX(std::clamp(at.x(), area.left(), area.right() + 1 - width));
    move(at);
    show();
    search_->setFocus();
}

QStringList TCompletionPopup::ShownWords() const {
    QStringList words;
    for (int row = 0; row < filter_->rowCount(); ++row) words << filter_->index(row, 0).data(kWordRole).toString();
    return words;
}

void TCompletionPopup::Narrow(const QString& text) {
    filter_->setFilterRegularExpression(
        QRegularExpression("^" + QRegularExpression::escape(text.trimmed()), QRegularExpression::CaseInsensitiveOption));
    // The first shown row becomes current so Enter takes it at once.
    if (filter_->rowCount() > 0) list_->setCurrentIndex(filter_->index(0, 0));
}

void TCompletionPopup::ChooseCurrent() {
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid()) return;
    // The word is read before close, which schedules the popup's deletion.
    const QString word = current.data(kWordRole).toString();
    close();
    Q_EMIT Chosen(word);
}

bool TCompletionPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The search line keeps the focus; the list moves as if it had it.
            QCoreApplication::sendEvent(list_, event);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        // Tab chooses too, so it never moves the focus out of the popup.
        case Qt::Key_Tab:
            ChooseCurrent();
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace zr
