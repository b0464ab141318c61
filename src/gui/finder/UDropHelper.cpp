/*
 * Lets a widget take drops of finder records: it switches drops on for the widget and filters the
 * widget's drag events. Drags that carry the finder's MIME type and allow copy or link are
 * accepted, with copy preferred. On a drop the record is read as text, the text is turned into
 * rows, and the rows with the value of their ID field go to the add callback. Any other drag is
 * ignored.
 */
#include "gui/finder/UDropHelper.h"

#include "data/table/UVirtualDataset.h"
#include "finder/UDragDropRecord.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <exception>

namespace zr {
namespace {

const QString kMimeType = QString::fromLatin1(kDragDropMimeType);
constexpr Qt::DropActions kAccepted = Qt::CopyAction | Qt::LinkAction;

bool Offers(const QMimeData* data) { return data != nullptr && data->hasFormat(kMimeType); }

}  // namespace

// The helper is parented to the target, so it is destroyed together with the widget it watches.
TDropHelper::TDropHelper(QWidget* target) : QObject(target), target_(target) {
    target_->setAcceptDrops(true);
    target_->installEventFilter(this);
}

std::string TDropHelper::ReadText(const QMimeData* data) {
    // An empty string stands for a drop with no usable record.
    if (!Offers(data)) return {};
    const QByteArray record = data->data(kMimeType);
    return ReadFinderDropText(std::string_view(record.constData(), static_cast<size_t>(record.size())));
}

bool TDropHelper::Drop(const QMimeData* data) {
    const std::string text = ReadText(data);
    if (text.empty()) return false;
    try {
        std::unique_ptr<TVirtualDataSet> rows = DroppedRows(text);
        if (!rows || rows->IsEmpty()) return false;
        const TField* id = rows->FindField("ID");
        // Rows without an ID field, or no callback set, make the drop count as refused.
        if (id == nullptr || !addCallback_) return false;
        addCallback_(*rows, id->AsString());
        return true;
    } catch (const std::exception&) {
        // A record that is no row of the finder is dropped without a word, as any foreign drop.
        return false;
    }
}

bool TDropHelper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                // A QDragEnterEvent is a QDragMoveEvent, so one cast serves both event types.
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (Offers(drag->mimeData()) && (drag->possibleActions() & kAccepted)) {
                    drag->setDropAction(drag->possibleActions() & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
                    drag->accept();
                } else {
                    drag->ignore();
                }
                // Returning true keeps the widget's own drag handling from seeing the event as
                // well.
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                if (!Offers(drop->mimeData())) {
                    drop->ignore();
                    return true;
                }
                drop->setDropAction(drop->possibleActions() & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
                // The drop is accepted before the record is read, so the source sees the chosen
                // action even when the rows then prove unusable.
                drop->accept();
                Drop(drop->mimeData());
                return true;
            }
            default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zr
