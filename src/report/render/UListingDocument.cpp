#include "report/render/UListingDocument.h"

#include "data/files/UFileServices.h"
#include "text/UCodePage.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QUrl>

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
// the default template's table in 6.4 pt. So each font tag's size becomes its points before the import
// (rewriting the text is linear; changing the imported document's formats costs as much as the import).
constexpr int kHtmlFontPoints[7] = {8, 10, 12, 14, 18, 24, 36};

bool IsTagSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool StartsWithIgnoringCase(std::string_view text, size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (AsciiUpperChar(text[at + i]) != AsciiUpperChar(word[i])) return false;
    }
    return true;
}

// Points of a size attribute ("1".."7", or "+k"/"-k" from the base size 3); 0 when it is none.
int HtmlSizePoints(std::string_view value) {
    const bool relative = !value.empty() && (value[0] == '+' || value[0] == '-');
    int number = 0;
    size_t digits = relative ? 1 : 0;
    if (digits >= value.size()) return 0;
    for (size_t i = digits; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9') return 0;
        number = std::min(number * 10 + (value[i] - '0'), 100);
    }
    if (relative) number = value[0] == '+' ? 3 + number : 3 - number;
    return kHtmlFontPoints[std::clamp(number, 1, 7) - 1];
}

// One "<font ...>" tag with its size attribute turned into a font-size style (merged into an existing
// style attribute); other attributes stay as written.
std::string RewriteFontTag(std::string_view tag) {
    struct Attribute {
        std::string_view name, value, text;
    };
    std::vector<Attribute> attributes;
    size_t i = 5;  // after "<font"
    const size_t end = tag.size() - 1;  // the closing '>'
    while (i < end) {
        while (i < end && (IsTagSpace(tag[i]) || tag[i] == '/')) ++i;
        const size_t start = i;
        while (i < end && !IsTagSpace(tag[i]) && tag[i] != '=' && tag[i] != '/') ++i;
        Attribute attribute{tag.substr(start, i - start), {}, {}};
        size_t j = i;
        while (j < end && IsTagSpace(tag[j])) ++j;
        if (j < end && tag[j] == '=') {
            ++j;
            while (j < end && IsTagSpace(tag[j])) ++j;
            if (j < end && (tag[j] == '"' || tag[j] == '\'')) {
                const size_t close = tag.find(tag[j], j + 1);
                const size_t stop = close == std::string_view::npos || close > end ? end : close;
                attribute.value = tag.substr(j + 1, stop - j - 1);
                i = std::min(stop + 1, end);
            } else {
                const size_t from = j;
                while (j < end && !IsTagSpace(tag[j])) ++j;
                attribute.value = tag.substr(from, j - from);
                i = j;
            }
        }
        attribute.text = tag.substr(start, i - start);
        if (!attribute.name.empty()) attributes.push_back(attribute);
        if (i == start) ++i;
    }
    int points = 0;
    bool sized = false;
    for (const Attribute& a : attributes) {
        if (SameTextAscii(a.name, "size")) sized = true, points = HtmlSizePoints(a.value);
    }
    if (!sized) return std::string(tag);
    // A size that is no size is ignored, as browsers do (Qt would read it as the smallest).
    const std::string fontSize = "font-size:" + std::to_string(points) + "pt";
    std::string out = "<font";
    bool styled = points == 0;
    for (const Attribute& a : attributes) {
        if (SameTextAscii(a.name, "size")) continue;
        out += ' ';
        if (SameTextAscii(a.name, "style") && !styled) {
            out += "style=\"" + fontSize + "; " + std::string(a.value) + "\"";
            styled = true;
        } else {
            out += a.text;
        }
    }
    if (!styled) out += " style=\"" + fontSize + "\"";
    return out + ">";
}

std::string WithAbsoluteFontSizes(std::string_view html) {
    std::string out;
    out.reserve(html.size() + html.size() / 16);
    size_t done = 0;
    for (size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        if (!StartsWithIgnoringCase(html, at + 1, "font") || at + 5 >= html.size() ||
            !(IsTagSpace(html[at + 5]) || html[at + 5] == '>' || html[at + 5] == '/'))
            continue;
        size_t close = at + 5;
        char quote = 0;
        for (; close < html.size(); ++close) {
            const char c = html[close];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (close >= html.size()) break;
        out.append(html.substr(done, at - done));
        out += RewriteFontTag(html.substr(at, close - at + 1));
        done = close + 1;
        at = close;
    }
    out.append(html.substr(done));
    return out;
}

std::unique_ptr<QTextDocument> NewListingDocument(const std::string& fontName, int fontSize) {
    auto document = std::make_unique<TClosedTextDocument>();
    QFont font(ToQString(fontName.empty() ? std::string(kListingNormalFontName) : fontName));
    font.setPointSize(fontSize > 0 ? fontSize : kListingNormalFontSize);
    document->setDefaultFont(font);
    document->setDefaultStyleSheet(QString::fromLatin1(kListingStyleSheet));
    return document;
}

}  // namespace

QVariant TClosedTextDocument::loadResource(int, const QUrl&) { return {}; }

void BlankForeignPictures(QTextDocument& document, const QTextDocument* namesFrom) {
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    const QTextDocument& source = namesFrom ? *namesFrom : document;
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) continue;
            const QUrl name(format.toImageFormat().name());
            if (!document.resource(QTextDocument::ImageResource, name).isValid())
                document.addResource(QTextDocument::ImageResource, name, blank);
        }
    }
}

std::unique_ptr<QTextDocument> BuildListingDocument(std::string_view html, const std::string& fontName,
                                                    int fontSize) {
    auto document = NewListingDocument(fontName, fontSize);
    document->setHtml(ToQString(WithAbsoluteFontSizes(html)));
    BlankForeignPictures(*document);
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
        BlankForeignPictures(*document);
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
