/*
 * Registers the finder over an owner window with twelve sample invoices filtered by "Bau". A
 * second entry renders only the drag picture of one invoice from that finder.
 */
#include "GalleryWindows.h"

#include "data/table/UVirtualDataset.h"
#include "finder/UFinderSample.h"
#include "finder/UFinderTree.h"
#include "gui/finder/UFindBox.h"
#include "gui/finder/UVSTHelpers.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace zr::gallery {
namespace {

// Passed as the finder's add callback; it ignores both arguments.
void NoAdd(TVirtualDataSet&, const std::string&) {}

// The picture that follows the mouse while an invoice is dragged, on grey so that its frame shows.
QWidget* DragImage() {
    TFindBox* box = ShowFinder(OwnerWindow(), FinderSampleResult(12), "Bau", NoAdd);
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle("Drag image");
    window->setStyleSheet("background: #c0c0c0");
    auto* layout = new QVBoxLayout(window);
    // The first child of the first top-level row. The finder is closed once its picture has been
    // taken.
    const QModelIndex invoice = box->Tree->Model()->index(0, 0, box->Tree->Model()->index(0, 0));
    auto* picture = new QLabel;
    picture->setPixmap(box->Tree->DragImage(NodeDragTexts(*box->Tree->Model()->NodeData(invoice)).Html));
    layout->addWidget(picture);
    box->close();
    window->show();
    return window;
}

const TGalleryRegistrar kFinder({
    {"finder", "the finder beside its owner: twelve invoices in three groups, filtered by \"Bau\"",
     [] { return static_cast<QWidget*>(ShowFinder(OwnerWindow(), FinderSampleResult(12), "Bau", NoAdd)); }},
    {"finder-drag-image", "the picture of a dragged invoice", DragImage},
});

}  // namespace
}  // namespace zr::gallery
