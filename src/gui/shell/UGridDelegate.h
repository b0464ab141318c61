// The in-place editors of the final-invoice grid: a date column edits as text with a calendar button, an
// amount column as text read as German users type amounts, the invoice number with a lookup button (and F2);
// every text editor has the standard text menu. A text that does not read as one value is refused where the
// user is: the editor stays open with the text, marked, and says why; nothing is written.
#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

#include <string>

class QLineEdit;

namespace zr {

class TDataGrid;

class TGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `grid` must outlive the delegate; its column kinds choose the editors. `lookupIcon` and `calendarIcon`
    // are the buttons' pictures.
    explicit TGridDelegate(const TDataGrid& grid, QIcon lookupIcon = {}, QIcon calendarIcon = {},
                           QObject* parent = nullptr);

    // The row button column shows a grip of three dots, so that it reads as a handle: a click opens the row
    // menu, a drag moves the row.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // Why the editor's text was refused (empty while it reads); the editor's tooltip says the same.
    static QString Refusal(const QWidget* editor);

Q_SIGNALS:
    // The lookup button or F2 in a lookup cell's editor; the editor's text is already in the model.
    void LookupRequested(const QModelIndex& index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the editor's text for its column; when it is refused, marks the editor and says why. True when
    // the text may go into the cell.
    bool Accepts(QLineEdit* editor) const;
    void OpenCalendar(QLineEdit* editor) const;

    const TDataGrid& grid_;
    QIcon lookupIcon_;
    QIcon calendarIcon_;
};

// The date format of the grid's date cells.
inline constexpr const char* kGridDateFormat = "dd.MM.yyyy";

}  // namespace zr
