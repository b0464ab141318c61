#include "report/render/UListingDocument.h"

#include "data/UFileServices.h"
#include "text/UCodePage.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <vector>

namespace zr {
namespace {

// The listing's text and paragraph styles, keyed by the HTML that selects them: "Heading" (h1),
// "Subheading" (h2 to h6), "Keywords" (class "keywords"), "Jump 1" and "Jump 2" (links), and the
// paragraph style "Centered" (class "centered"). Unstyled text is "Normal text", the default font.
constexpr const char* kListingStyleSheet =
    "h1 { font-family: Arial; font-weight: bold; color: #0000ff; }\n"
    "h2, h3, h4, h5, h6 { font-family: Arial; font-weight: bold; color: #000080; }\n"
    ".keywords { font-family: Arial; font-style: italic; color: #800000; }\n"
    "a { font-family: Arial; text-decoration: underline; color: #008000; }\n"
    ".centered { text-align: center; }\n";

QString ToQString(std::string_view cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

// Templates are written for HTML's absolute font sizes ("<font size=2>" is 10 pt, as browsers and the
// host's own HTML import show it), while Qt scales them relative to the default font, which would print
// the default template's table in 6.4 pt. So the seven sizes are fixed to their points after the import.
constexpr double kHtmlFontPoints[7] = {8, 10, 12, 14, 18, 24, 36};

void FixHtmlFontSizes(QTextDocument& document) {
    struct Change {
        int position, length;
        QTextCharFormat format;
    };
    // Collected first: changing a fragment's format may merge it with its neighbours under the iterator.
    std::vector<Change> changes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(QTextFormat::FontSizeAdjustment) ||
                format.hasProperty(QTextFormat::FontPointSize) || format.hasProperty(QTextFormat::FontPixelSize))
                continue;
            const int index = std::clamp(format.intProperty(QTextFormat::FontSizeAdjustment) + 2, 0, 6);
            format.clearProperty(QTextFormat::FontSizeAdjustment);
            format.setFontPointSize(kHtmlFontPoints[index]);
            changes.push_back({fragment.position(), fragment.length(), format});
        }
    }
    QTextCursor cursor(&document);
    for (const Change& change : changes) {
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
}

std::unique_ptr<QTextDocument> NewListingDocument(const std::string& fontName, int fontSize) {
    auto document = std::make_unique<QTextDocument>();
    QFont font(ToQString(fontName.empty() ? std::string(kListingNormalFontName) : fontName));
    font.setPointSize(fontSize > 0 ? fontSize : kListingNormalFontSize);
    document->setDefaultFont(font);
    document->setDefaultStyleSheet(QString::fromLatin1(kListingStyleSheet));
    return document;
}

}  // namespace

std::unique_ptr<QTextDocument> BuildListingDocument(std::string_view html, const std::string& fontName,
                                                    int fontSize) {
    auto document = NewListingDocument(fontName, fontSize);
    document->setHtml(ToQString(html));
    FixHtmlFontSizes(*document);
    // Asking for the size lays the whole document out now rather than at its first use.
    (void)document->documentLayout()->documentSize();
    return document;
}

std::string ListingDocumentToRvf(const QTextDocument& document) {
    return document.toHtml().toUtf8().toStdString();
}

void SaveListingDocument(const QTextDocument& document, const std::string& path) {
    SaveStreamRetry(ListingDocumentToRvf(document), path);
}

std::unique_ptr<QTextDocument> LoadListingDocument(const std::string& path) {
    auto document = NewListingDocument(std::string(), 0);
    try {
        if (FileExistsEx(path)) document->setHtml(QString::fromStdString(ReadFileBytes(path)));
    } catch (const std::exception&) {
        document->clear();
    }
    return document;
}

void SaveListingPdf(const QTextDocument& document, const std::string& path) {
    // The PDF goes to memory first so that the file itself is written by the retrying file services,
    // with the same path rules as every other file.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // No margins of the writer's own: printing a document that is not paginated already keeps 2 cm.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        writer.setCreator(QStringLiteral("zr"));
        writer.setTitle(QStringLiteral("Auflistung der Zahlungen"));
        document.print(&writer);
    }
    if (buffer.data().isEmpty()) throw EListingError("PDF kann nicht erstellt werden: " + path);
    SaveStreamRetry(std::string_view(buffer.data().constData(), static_cast<size_t>(buffer.data().size())),
                    path);
}

void TQtListingWriter::WriteListing(const std::string& html, const std::string& fontName, int fontSize,
                                    const std::string& outputPath) {
    last_ = BuildListingDocument(html, fontName, fontSize);
    SaveListingDocument(*last_, outputPath);
}

}  // namespace zr
