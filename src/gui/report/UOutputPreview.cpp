/*
 * Shows the last rendered listing in a read-only browser inside a given panel and keeps that panel
 * at half its parent's height. ShowOutputPreview finds or makes the browser named RichViewPreview
 * and clears it. If the file passes the readability check, it loads the file as a document, copies
 * it in behind a red bold heading and sets every character to one point size. The first call also
 * makes a TOutputPreviewSizer, an event filter on the panel's parent that resizes the panel
 * whenever the parent is resized; later calls reuse the browser and the sizer.
 */
#include "gui/report/UOutputPreview.h"

#include "gui/common/UClosedTextBrowser.h"
#include "data/files/UFileServices.h"
#include "gui/common/UFormNames.h"
#include "gui/common/UQtText.h"
#include "report/render/UListingDocument.h"

#include <QEvent>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace zr {

TOutputPreviewSizer::TOutputPreviewSizer(QWidget* panel) : QObject(panel), panel_(panel) {
    // Installed on the parent the panel has at construction; a panel without a parent gets no
    // resizing.
    if (QWidget* parent = panel_->parentWidget()) parent->installEventFilter(this);
}

void TOutputPreviewSizer::Apply() {
    // Integer halving: a parent 481 px high gives a 240 px panel, replacing the initial
    // kOutputPreviewHeight.
    if (QWidget* parent = panel_->parentWidget()) panel_->setFixedHeight(parent->height() / 2);
}

bool TOutputPreviewSizer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == panel_->parentWidget()) Apply();
    // Passed on rather than consumed, so the parent still handles its own resize.
    return QObject::eventFilter(watched, event);
}

namespace {

// The listing with its heading in front and every text at the preview's size. The listing is copied as it
// was read, with its default font, rather than written out as HTML and read once more: the preview is part
// of loading a job, and reading the HTML is most of its cost.
void FillPreview(QTextDocument& target, const QTextDocument& listing) {
    target.setDefaultFont(listing.defaultFont());
    QTextCursor cursor(&target);
    cursor.insertFragment(QTextDocumentFragment(&listing));
    cursor.movePosition(QTextCursor::Start);
    // After the fragment is in, an empty block is put at the very start and the heading is written
    // into it. This gives the heading a line of its own above the listing's first paragraph.
    cursor.insertBlock();
    cursor.movePosition(QTextCursor::Start);
    QTextCharFormat heading;
    heading.setFontFamilies({QStringLiteral("Tahoma")});
    heading.setFontWeight(QFont::Bold);
    heading.setForeground(QColor(Qt::red));
    heading.setBackground(QColor(Qt::white));
    cursor.insertText(ToQString(kOutputPreviewHeading), heading);

    QTextCursor all(&target);
    all.select(QTextCursor::Document);
    QTextCharFormat size;
    size.setFontPointSize(kOutputPreviewFontSize);
    // A merge changes only the point size, keeping families, weights and colours, and it covers
    // the heading too.
    all.mergeCharFormat(size);
}

}  // namespace

QTextBrowser* ShowOutputPreview(const std::string& outputFile, QWidget* panel) {
    auto* view = panel->findChild<QTextBrowser*>(QStringLiteral("RichViewPreview"), Qt::FindDirectChildrenOnly);
    if (!view) {
        view = new TClosedTextBrowser(panel);
        NameControl(view, "RichViewPreview");
        view->setReadOnly(true);
        view->setOpenLinks(false);
        view->setStyleSheet(QStringLiteral("QTextBrowser { background: white; }"));
        auto* layout = panel->layout() ? panel->layout() : new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        panel->setFixedHeight(kOutputPreviewHeight);
        new TOutputPreviewSizer(panel);
    }
    view->clear();
    bool readable = false;
    try {
        CheckReadableFile(outputFile);
        readable = true;
    } catch (const std::exception&) {
    }
    if (readable) {
        const std::unique_ptr<QTextDocument> listing = LoadListingDocument(outputFile);
        // A null or empty document leaves the cleared view without even the heading.
        if (listing && !listing->isEmpty()) {
            BlankForeignPictures(*view->document(), listing.get());
            FillPreview(*view->document(), *listing);
        }
    }
    // On the first call this replaces the fixed height just set; on later calls it reapplies half
    // the parent's current height.
    if (auto* sizer = panel->findChild<TOutputPreviewSizer*>(QString(), Qt::FindDirectChildrenOnly)) sizer->Apply();
    return view;
}

}  // namespace zr
