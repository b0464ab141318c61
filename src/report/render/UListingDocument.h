// The listing document: the HTML of a report template laid out as rich text (QTextDocument), saved as an
// ".rvf" file (Qt rich-text HTML in UTF-8, which the preview and the host read back) or printed to a PDF.
#pragma once

#include "report/UListingWriter.h"

#include <QTextDocument>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zr {

// The "Normal text" font, used when the template sets no default font name or size.
constexpr const char* kListingNormalFontName = "Tahoma";
constexpr int kListingNormalFontSize = 9;

// A rich-text document built from the host's texts and a template's HTML: it has no resources of its own
// and loads none, no picture or background from a file or the network (a hostile "<img src>" could name a
// device or a FIFO and stall or exhaust the program). Qt's own document would read a local file itself when
// nothing else gives it the resource.
class TClosedTextDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// Needs a QGuiApplication. A document with the listing's text and paragraph styles and the default font
// (empty name or size below 1: the "Normal text" font), holding `html` (Windows-1252 bytes) laid out.
std::unique_ptr<QTextDocument> BuildListingDocument(std::string_view html, const std::string& fontName,
                                                    int fontSize);
// Gives every picture that `namesFrom` (null: `document` itself) names a blank stand-in in `document`,
// unless `document` has the picture already. Qt's layout loads a picture it cannot get as a resource
// straight from the file its name gives (a device, a FIFO, a huge file); a document built from the host's
// or a template's data must never do that. A live view lays out at once: blank before inserting there.
void BlankForeignPictures(QTextDocument& document, const QTextDocument* namesFrom = nullptr);
// The ".rvf" form of a document: its Qt rich-text HTML in UTF-8.
std::string ListingDocumentToRvf(const QTextDocument& document);
// Writes the ".rvf" form to `path`, replacing an existing file (retrying as every save does).
void SaveListingDocument(const QTextDocument& document, const std::string& path);
// Reads an ".rvf" file into a new document; a missing or unreadable file gives an empty document.
std::unique_ptr<QTextDocument> LoadListingDocument(const std::string& path);
// Prints the document on A4 pages to a PDF file at `path`; throws EListingError when it cannot be written.
void SaveListingPdf(const QTextDocument& document, const std::string& path);

// Thrown when a PDF cannot be written.
class EListingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The writer the script host uses: BuildListingDocument, then SaveListingDocument. Keeps the last
// document it wrote, so that a caller can print or show it without reading the file back.
class TQtListingWriter : public TListingWriter {
public:
    void WriteListing(const std::string& html, const std::string& fontName, int fontSize,
                      const std::string& outputPath) override;
    // The document of the last WriteListing, or null.
    QTextDocument* LastDocument() const { return last_.get(); }

private:
    std::unique_ptr<QTextDocument> last_;
};

}  // namespace zr
