#include "gui/shell/UGridDelegate.h"

#include "data/grid/UDataGrid.h"
#include "gui/common/UQtText.h"
#include "gui/dialogs/UTextContextMenu.h"
#include "gui/shell/UGridModel.h"
#include "shell/UFinalInvoiceList.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QToolTip>

#include <algorithm>

namespace zr {

namespace {

// The editor's column, set when it is made: the delegate reads its text for that column.
const char* const kColumnProperty = "zrColumn";
// Why the editor's text was refused; empty while it reads.
const char* const kRefusalProperty = "zrRefusal";
// A refused text's editor is tinted so, as an invalid field is in a well-kept form.
const QColor kRefusedColour(255, 214, 214);

void ShowRefusal(QLineEdit* editor, const QString& reason) {
    editor->setProperty(kRefusalProperty, reason);
    editor->setToolTip(reason);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, reason.isEmpty() ? QPalette().color(QPalette::Base) : kRefusedColour);
    editor->setPalette(palette);
    if (!reason.isEmpty()) QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())), reason, editor);
}

}  // namespace

TGridDelegate::TGridDelegate(const TDataGrid& grid, QIcon lookupIcon, QIcon calendarIcon, QObject* parent)
    : QStyledItemDelegate(parent), grid_(grid), lookupIcon_(std::move(lookupIcon)), calendarIcon_(std::move(calendarIcon)) {}

void TGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() < 0 || index.column() >= grid_.ColCount() ||
        grid_.Column(index.column()).Kind != TGridColumnKind::RowButton)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(96, 96, 96));
    const QRectF cell = option.rect;
    const qreal dot = std::max<qreal>(2.0, std::min(cell.width(), cell.height()) / 6.0);
    const qreal gap = dot * 1.6;
    const QPointF centre = cell.center();
    for (int i = -1; i <= 1; ++i)
        painter->drawEllipse(QPointF(centre.x(), centre.y() + i * gap), dot / 2, dot / 2);
    painter->restore();
}

QString TGridDelegate::Refusal(const QWidget* editor) {
    return editor != nullptr ? editor->property(kRefusalProperty).toString() : QString();
}

QWidget* TGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || index.column() < 0 || index.column() >= grid_.ColCount()) return editor;
    AttachTextContextMenu(line);
    line->setProperty(kColumnProperty, index.column());
    const auto* model = qobject_cast<const TGridModel*>(index.model());
    if (model != nullptr && !model->CellEditable(index.column(), TGridModel::GridRow(index.row()))) {
        // A cell the host filled: its text can be selected and copied, in the row's light blue, not changed.
        line->setReadOnly(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Base, kHostRowColour);
        line->setPalette(palette);
        return line;
    }
    // A mark goes as soon as the user mends the text.
    connect(line, &QLineEdit::textEdited, line, [line] {
        if (!Refusal(line).isEmpty()) ShowRefusal(line, {});
    });
    const TGridColumn& column = grid_.Column(index.column());
    if (column.Kind == TGridColumnKind::Lookup) {
        line->setToolTip(ToQString("F2 f\xFCr Optionen"));
        QAction* lookup = line->addAction(lookupIcon_, QLineEdit::TrailingPosition);
        lookup->setObjectName("lookup");
        lookup->setToolTip(ToQString("Suchen (F2)"));
        const QPersistentModelIndex cell(index);
        connect(lookup, &QAction::triggered, this, [this, line, cell] {
            // The typed text goes into the cell first: the lookup searches for it.
            Q_EMIT const_cast<TGridDelegate*>(this)->commitData(line);
            Q_EMIT LookupRequested(cell);
        });
    }
    if (column.Kind == TGridColumnKind::Date) {
        line->setPlaceholderText("TT.MM.JJJJ");
        QAction* calendar = line->addAction(calendarIcon_, QLineEdit::TrailingPosition);
        calendar->setObjectName("calendar");
        calendar->setToolTip(ToQString("Kalender (Alt+Unten)"));
        connect(calendar, &QAction::triggered, this, [this, line] { OpenCalendar(line); });
    }
    return editor;
}

void TGridDelegate::OpenCalendar(QLineEdit* editor) const {
    auto* calendar = new QCalendarWidget(editor);
    calendar->setObjectName("CalendarPopup");
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    const TTypedReading typed = ReadTypedDate(FromQString(editor->text()), QDate::currentDate().year());
    const QDate shown = QDate::fromString(ToQString(typed.text), kGridDateFormat);
    calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    // Only a day the user picks goes into the editor; closing the calendar leaves the text as it was.
    connect(calendar, &QCalendarWidget::activated, editor, [editor, calendar](QDate date) {
        editor->setText(date.toString(kGridDateFormat));
        ShowRefusal(editor, {});
        calendar->close();
        editor->setFocus(Qt::PopupFocusReason);
    });
    connect(calendar, &QCalendarWidget::clicked, calendar, [calendar](QDate date) { Q_EMIT calendar->activated(date); });
    calendar->move(editor->mapToGlobal(QPoint(0, editor->height())));
    calendar->show();
    calendar->setFocus();
}

bool TGridDelegate::Accepts(QLineEdit* editor) const {
    const int col = editor->property(kColumnProperty).toInt();
    const TTypedReading reading = ReadTypedCell(grid_, col, FromQString(editor->text()), QDate::currentDate().year());
    ShowRefusal(editor, reading.ok ? QString() : ToQString(reading.refusal));
    return reading.ok;
}

bool TGridDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* line = qobject_cast<QLineEdit*>(watched);
    if (line && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The view hands its editors' keys to the delegate first, so F2 never reaches the line edit.
        if (key->key() == Qt::Key_F2) {
            if (auto* lookup = line->findChild<QAction*>("lookup")) {
                lookup->trigger();
                return true;
            }
        }
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) {
            if (line->findChild<QAction*>("calendar") != nullptr) {
                OpenCalendar(line);
                return true;
            }
        }
        // Leaving the editor by key writes its text: a text that reads as nothing keeps the editor open.
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (!Accepts(line)) return true;
            break;
        default:
            break;
        }
    }
    if (line && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && !Accepts(line)) {
        // A click elsewhere: the editor stays with its text and its mark instead of losing what was typed.
        return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void TGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (line->isReadOnly()) return;
    const TTypedReading reading =
        ReadTypedCell(grid_, index.column(), FromQString(line->text()), QDate::currentDate().year());
    // Nothing that does not read goes into the cell, whichever way the editor closes.
    if (!reading.ok) return;
    model->setData(index, ToQString(reading.text), Qt::EditRole);
}

}  // namespace zr
