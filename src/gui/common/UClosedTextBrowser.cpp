/*
 * Gives the browser a TClosedTextDocument it owns and answers every resource request with an empty
 * QVariant.
 */
#include "gui/common/UClosedTextBrowser.h"

#include "report/render/UListingDocument.h"

namespace zr {

TClosedTextBrowser::TClosedTextBrowser(QWidget* parent) : QTextBrowser(parent) {
    setDocument(new TClosedTextDocument(this));
}

QVariant TClosedTextBrowser::loadResource(int, const QUrl&) { return {}; }

}  // namespace zr
