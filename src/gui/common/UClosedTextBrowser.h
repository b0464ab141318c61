// A read-only rich-text view for documents built from the host's or a template's data (the listing's
// preview, the contents validator's report). It loads no resource at all: no file, no network, so a
// hostile "<img src>" or "background" cannot make it read a device or a FIFO.
#pragma once

#include <QTextBrowser>

namespace zr {

class TClosedTextBrowser final : public QTextBrowser {
public:
    // Shows a TClosedTextDocument: the browser's own document would read a local file itself.
    explicit TClosedTextBrowser(QWidget* parent = nullptr);
    // Always empty: the documents shown here have no resources of their own.
    QVariant loadResource(int type, const QUrl& name) override;
};

}  // namespace zr
