// The drop side of a dragged invoice, for the final-invoice window: accepts the drag-and-drop record of
// the finder (and nothing else) on a target widget and hands the dropped row to the same add callback
// the finder calls.
#pragma once

#include "gui/finder/UFindBox.h"

#include <QObject>

#include <string>

class QMimeData;
class QWidget;

namespace zr {

class TDropHelper : public QObject {
    Q_OBJECT
public:
    // Makes `target` accept drops of the record (copy and link); the helper belongs to the target.
    explicit TDropHelper(QWidget* target);

    void SetAddCallback(TFinderAddCallback callback) { addCallback_ = std::move(callback); }

    // The payload text of a drop: empty unless it carries the record with the tag "TFindBox".
    static std::string ReadText(const QMimeData* data);
    // Adds the invoice a drop carries through the add callback; true when one was handed over. A drop of
    // plain text, of another tag, of a group node or of a payload that cannot be read adds nothing.
    bool Drop(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* target_;
    TFinderAddCallback addCallback_;
};

}  // namespace zr
