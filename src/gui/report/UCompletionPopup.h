// The script editor's completion list "Auswahl": a popup at the caret that lists the words with their
// hints, narrows to the words that begin with what is typed into its search line, and never reaches past
// the screen. Up/Down/Page keys move in the list, Enter or a click chooses, Escape closes.
#pragma once

#include "report/UEditorWords.h"

#include <QFrame>

#include <vector>

class QLineEdit;
class QListView;
class QSortFilterProxyModel;
class QStandardItemModel;

namespace zr {

class TCompletionPopup : public QFrame {
    Q_OBJECT
public:
    // At most this many rows are shown at once; the list scrolls for the rest.
    static constexpr int kVisibleRows = 12;

    TCompletionPopup(const std::vector<TCompletionEntry>& entries, QWidget* parent);

    // Opens with `prefix` as the search text, its top left at `caretBottom` (global) or, when the screen
    // has no room below, its bottom left at `caretTop`; moved left as far as the screen needs.
    void ShowAt(const QPoint& caretBottom, const QPoint& caretTop, const QString& prefix);

    QLineEdit* SearchLine() const { return search_; }
    QListView* List() const { return list_; }
    // The words the list shows now, in order.
    QStringList ShownWords() const;

Q_SIGNALS:
    void Chosen(const QString& word);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Narrow(const QString& text);
    void ChooseCurrent();

    QLineEdit* search_ = nullptr;
    QListView* list_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QSortFilterProxyModel* filter_ = nullptr;
};

}  // namespace zr
