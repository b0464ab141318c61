#include "GalleryWindows.h"

#include "data/table/UVirtualDataset.h"
#include "finder/UFinderSample.h"
#include "gui/finder/UFindBox.h"

#include <QWidget>

namespace zr::gallery {
namespace {

const TGalleryRegistrar kFinder({
    {"finder", "the finder beside its owner: twelve invoices in three groups, filtered by \"Bau\"",
     [] {
         return static_cast<QWidget*>(ShowFinder(OwnerWindow(), FinderSampleResult(12), "Bau",
                                                 [](TVirtualDataSet&, const std::string&) {}));
     }},
});

}  // namespace
}  // namespace zr::gallery
