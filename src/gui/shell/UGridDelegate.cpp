#include "gui/shell/UGridDelegate.h"

#include "data/grid/UDataGrid.h"
#include "gui/common/UQtText.h"
#include "gui/dialogs/UTextContextMenu.h"
#include "text/UFormatSettings.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace zr {

namespace {

// Set on a date editor once it holds a date the user wants in the cell.
const char* const kDateChosen = "zrDateChosen";

}  // namespace

std::string EditMaskPattern(const std::string& mask, char decimalSeparator) {
    const size_t point = mask.find('.');
    const std::string whole = mask.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : mask.substr(point + 1);
    auto digits = [](const std::string& part) {
        size_t count = 0;
        for (char c : part) count += (c == '#' || c == '0' || c == '9') ? 1 : 0;
        return std::to_string(count);
    };
    std::string separators = "\\.";
    if (decimalSeparator != '.') separators += std::string(1, decimalSeparator);
    std::string pattern = "[+-]?\\d{0," + digits(whole) + "}";
    if (!fraction.empty()) pattern += "([" + separators + "]\\d{0," + digits(fraction) + "})?";
    return pattern;
}

TGridDelegate::TGridDelegate(const TDataGrid& grid, QIcon lookupIcon, QObject* parent)
    : QStyledItemDelegate(parent), grid_(grid), lookupIcon_(std::move(lookupIcon)) {}

bool TGridDelegate::IsKind(const QModelIndex& index, int kind) const {
    return index.column() >= 0 && index.column() < grid_.ColCount() &&
           static_cast<int>(grid_.Column(index.column()).Kind) == kind;
}

QWidget* TGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    if (IsKind(index, static_cast<int>(TGridColumnKind::Date))) {
        auto* editor = new QDateEdit(parent);
        editor->setCalendarPopup(true);
        editor->setDisplayFormat(kGridDateFormat);
        // An empty cell offers today, but only a date the user chose is written: tabbing through an empty
        // date cell leaves it empty instead of dating the invoice today without being asked.
        auto touch = [editor] { editor->setProperty(kDateChosen, true); };
        connect(editor, &QDateEdit::dateChanged, editor, touch);
        connect(editor->calendarWidget(), &QCalendarWidget::clicked, editor, touch);
        return editor;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) return editor;
    AttachTextContextMenu(line);
    const TGridColumn& column = grid_.Column(index.column());
    if (column.Kind == TGridColumnKind::Currency && !column.EditMask.empty()) {
        const QRegularExpression pattern(ToQString(EditMaskPattern(column.EditMask, FormatSettings().DecimalSeparator)));
        line->setValidator(new QRegularExpressionValidator(pattern, line));
    }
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
    return editor;
}

bool TGridDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* line = qobject_cast<QLineEdit*>(watched);
    if (line && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        // The view hands its editors' keys to the delegate first, so F2 never reaches the line edit.
        if (auto* lookup = line->findChild<QAction*>("lookup")) {
            lookup->trigger();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void TGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* dateEdit = qobject_cast<QDateEdit*>(editor);
    if (!dateEdit) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QDate date = QDate::fromString(index.data(Qt::EditRole).toString(), kGridDateFormat);
    // An empty or unreadable cell starts the calendar at today.
    const QSignalBlocker quiet(dateEdit);
    dateEdit->setDate(date.isValid() ? date : QDate::currentDate());
    dateEdit->setProperty(kDateChosen, !index.data(Qt::EditRole).toString().isEmpty());
}

void TGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* dateEdit = qobject_cast<QDateEdit*>(editor)) {
        if (!dateEdit->property(kDateChosen).toBool()) return;
        model->setData(index, dateEdit->date().toString(kGridDateFormat), Qt::EditRole);
        return;
    }
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && line->validator()) {
        // The mask's '.' stands for the decimal separator: the grid keeps amounts in the user's format.
        QString text = line->text();
        text.replace('.', QChar(FormatSettings().DecimalSeparator));
        model->setData(index, text, Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace zr
