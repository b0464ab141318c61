/*
 * Edits an XML document by queueing byte-range replacements against the original text rather than
 * rewriting a parse tree. Load keeps the bytes, parses them with pugixml and drops every queued
 * edit. The query methods find elements by namespace URI and local name, resolving prefixes
 * through the xmlns attributes of each element and its ancestors. Each edit maps a pugixml node
 * back to byte offsets through StartOf, StartTagEnd and EndOf, and pushes a TEdit of position,
 * length and replacement text. Write serialises new elements, with prefixes settled by PrefixFor
 * and indentation copied from nearby lines. Result splices the sorted edits into the original
 * bytes.
 */
#include "einvoice/UXmlEdit.h"

#include "text/UTextUtils.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>

namespace zr {
namespace {

// The four characters XML counts as white space.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The part of a qualified name before its first colon, or an empty view when there is none:
// "cbc:ID" gives "cbc" and "Invoice" gives "". The view points into the node's own name storage.
std::string_view PrefixOf(const char* qualifiedName) {
    std::string_view name(qualifiedName);
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

}  // namespace

// Appends in call order without checking for duplicates, and returns the element so calls can be
// chained.
TNewElement& TNewElement::Attribute(std::string name, std::string value) {
    attributes.emplace_back(std::move(name), std::move(value));
    return *this;
}

// The child is moved into the vector, so the new element owns its whole subtree.
TNewElement& TNewElement::Add(TNewElement child) {
    children.push_back(std::move(child));
    return *this;
}

// Every offset later taken from the parsed nodes indexes into bytes_, so bytes_ must hold exactly
// the text that was parsed. Edits and removed nodes from an earlier load are cleared because their
// offsets belong to the old bytes.
bool TXmlEdit::Load(std::string bytes) {
    bytes_ = std::move(bytes);
    edits_.clear();
    removed_.clear();
    // No DOCTYPE processing: pugixml never loads external entities, so a hostile file cannot reach out.
    pugi::xml_parse_result parsed =
        document_.load_buffer(bytes_.data(), bytes_.size(), pugi::parse_default, pugi::encoding_utf8);
    // Success needs both a clean parse and a document element.
    return parsed && Root();
}

// Looks for "xmlns" (no prefix) or "xmlns:p" on the element, then on each ancestor element in
// turn, so the nearest declaration wins. With <r xmlns:a="u"><a:x/></r>, the x element resolves to
// "u". The result is "" when no declaration is found.
std::string TXmlEdit::NamespaceOf(pugi::xml_node element) const {
    const std::string_view prefix = PrefixOf(element.name());
    const std::string attribute = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    for (pugi::xml_node node = element; node && node.type() == pugi::node_element; node = node.parent())
        if (pugi::xml_attribute a = node.attribute(attribute.c_str())) return a.value();
    return {};
}

// Everything after the first colon, or the whole name when it has no prefix.
std::string_view TXmlEdit::LocalName(pugi::xml_node element) {
    std::string_view name(element.name());
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Non-elements never match. The local name is compared first, so the ancestor walk in NamespaceOf
// runs only for elements whose local name already matches.
bool TXmlEdit::Is(pugi::xml_node element, std::string_view uri, std::string_view local) const {
    return element.type() == pugi::node_element && LocalName(element) == local && NamespaceOf(element) == uri;
}

// Returns the first match in document order, or a null node when no child matches.
pugi::xml_node TXmlEdit::Child(pugi::xml_node parent, std::string_view uri, std::string_view local) const {
    for (pugi::xml_node child : parent.children())
        if (Is(child, uri, local)) return child;
    return {};
}

// Collects every match in document order; the vector is empty when none matches.
std::vector<pugi::xml_node> TXmlEdit::Children(pugi::xml_node parent, std::string_view uri, std::string_view local) const {
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node child : parent.children())
        if (Is(child, uri, local)) found.push_back(child);
    return found;
}

// element.text() reads the element's first text child. Only the ends are trimmed and interior
// white space is kept, so "  12.50\n" gives "12.50".
std::string TXmlEdit::Text(pugi::xml_node element) {
    std::string_view text(element.text().get());
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Returns the first attribute, in attribute order, whose part after the colon equals `local`, so
// "currencyID" and "x:currencyID" both match. Names starting with "xmlns" are skipped, so a
// namespace declaration never matches. A missing attribute and an empty value both give "".
std::string TXmlEdit::AttributeValue(pugi::xml_node element, std::string_view local) {
    for (pugi::xml_attribute a : element.attributes()) {
        std::string_view name(a.name());
        size_t colon = name.find(':');
        if ((colon == std::string_view::npos ? name : name.substr(colon + 1)) == local && name.substr(0, 5) != "xmlns")
            return a.value();
    }
    return {};
}

// pugixml's offset_debug points at the element's name, one byte past its '<'. The check requires
// that byte to be a '<' inside bytes_, and throws otherwise. The position of the '<' is returned.
size_t TXmlEdit::StartOf(pugi::xml_node element) const {
    const ptrdiff_t offset = element.offset_debug();
    if (offset < 1 || static_cast<size_t>(offset) > bytes_.size() || bytes_[static_cast<size_t>(offset) - 1] != '<')
        throw std::logic_error("XML element without a place in the input");
    return static_cast<size_t>(offset) - 1;
}

// The position after the tag that starts at `start`, quotes in attribute values respected.
size_t TXmlEdit::StartTagEnd(size_t start) const {
    // Holds the quote character that opened the current attribute value, or 0. Only the same
    // character closes it, so a ' inside "..." is ordinary text. If no '>' is found, the end of
    // the bytes is returned.
    char quote = 0;
    for (size_t i = start + 1; i < bytes_.size(); ++i) {
        const char c = bytes_[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return bytes_.size();
}

// The position after the element's end tag. The input is well-formed (it parsed), so counting start and end
// tags, and stepping over comments, CDATA sections and processing instructions, finds it.
size_t TXmlEdit::EndOf(pugi::xml_node element) const {
    const size_t start = StartOf(element);
    size_t pos = StartTagEnd(start);
    // A self-closing tag ends in "/>", so the byte two before pos is '/'. For "<x/>" at 0, pos is
    // 4 and bytes_[2] is '/', so the element is just its start tag.
    if (bytes_[pos - 2] == '/') return pos;
    // Counts the elements still open, this one included. Each start tag that is not self-closing
    // adds one and each end tag removes one. When the count reaches 0, pos is just past this
    // element's own end tag.
    int depth = 1;
    while (depth > 0) {
        size_t open = bytes_.find('<', pos);
        if (open == std::string::npos) return bytes_.size();
        // Comments, CDATA sections and processing instructions are skipped whole because their
        // content may hold '<' or '>' that are not tags.
        if (bytes_.compare(open, 4, "<!--") == 0) {
            size_t close = bytes_.find("-->", open + 4);
            pos = close == std::string::npos ? bytes_.size() : close + 3;
        } else if (bytes_.compare(open, 9, "<![CDATA[") == 0) {
            size_t close = bytes_.find("]]>", open + 9);
            pos = close == std::string::npos ? bytes_.size() : close + 3;
        } else if (bytes_.compare(open, 2, "<?") == 0) {
            size_t close = bytes_.find("?>", open + 2);
            pos = close == std::string::npos ? bytes_.size() : close + 2;
        } else if (bytes_.compare(open, 2, "</") == 0) {
            size_t close = bytes_.find('>', open);
            pos = close == std::string::npos ? bytes_.size() : close + 1;
            --depth;
        } else {
            pos = StartTagEnd(open);
            if (bytes_[pos - 2] != '/') ++depth;
        }
    }
    return pos;
}

// The line break and indentation in front of an element that starts a line of its own, else "".
std::string TXmlEdit::IndentBefore(size_t start) const {
    // Steps back over spaces and tabs, then requires a '\n' and takes a '\r' before it too, so the
    // lead keeps the document's line ending. "...>\r\n    <cbc:ID" gives "\r\n    ". The result is
    // "" when other text shares the line or the element starts the bytes.
    size_t i = start;
    while (i > 0 && (bytes_[i - 1] == ' ' || bytes_[i - 1] == '\t')) --i;
    if (i == 0 || bytes_[i - 1] != '\n') return {};
    --i;
    if (i > 0 && bytes_[i - 1] == '\r') --i;
    return bytes_.substr(i, start - i);
}

// One indentation level, taken as the extra text that the child's lead has beyond the parent's
// lead. With parent "\n  " and child "\n    " it is "  ". If the leads do not nest, it falls back
// to two spaces. An empty child lead gives "" because the new content is written on one line.
std::string TXmlEdit::Step(pugi::xml_node parent, const std::string& childLead) const {
    if (childLead.empty()) return {};
    const std::string parentLead = IndentBefore(StartOf(parent));
    if (childLead.size() > parentLead.size() && childLead.compare(0, parentLead.size(), parentLead) == 0)
        return childLead.substr(parentLead.size());
    return "  ";
}

// Finds the prefix under which ns.uri can be written at `scope`. It first looks for a binding in
// scope that no nearer element rebinds, then for a declaration already planned in `declare`.
// Otherwise it picks ns.prefix and appends 1, 2 and so on until the prefix is free, and records
// the new declaration in `declare`. For example, "cbc" already bound to another URI becomes
// "cbc1".
std::string TXmlEdit::PrefixFor(pugi::xml_node scope, const TXmlNs& ns,
                                std::vector<std::pair<std::string, std::string>>& declare) const {
    std::set<std::string> seen;  // prefixes bound nearer than the node being looked at
    for (pugi::xml_node node = scope; node && node.type() == pugi::node_element; node = node.parent()) {
        std::vector<std::string> here;
        for (pugi::xml_attribute a : node.attributes()) {
            std::string_view name(a.name());
            std::string prefix;
            if (name == "xmlns")
                prefix = "";
            else if (name.substr(0, 6) == "xmlns:")
                prefix = std::string(name.substr(6));
            else
                continue;
            // Prefixes declared on this same element go into `seen` only after its attributes are
            // checked. A binding here is therefore hidden only by one on a nearer element:
            // xmlns:a="v" on the scope hides xmlns:a="u" on the root.
            if (!seen.count(prefix) && std::strcmp(a.value(), ns.uri) == 0) return prefix;
            here.push_back(prefix);
        }
        seen.insert(here.begin(), here.end());
    }
    for (const auto& [prefix, uri] : declare)
        if (uri == ns.uri) return prefix;
    std::string prefix = ns.prefix;
    for (int n = 1; seen.count(prefix) || std::any_of(declare.begin(), declare.end(),
                                                        [&](const auto& d) { return d.first == prefix; });
         ++n)
        prefix = std::string(ns.prefix) + std::to_string(n);
    declare.emplace_back(prefix, ns.uri);
    return prefix;
}

void TXmlEdit::Write(std::string& out, pugi::xml_node scope, const TNewElement& element, const std::string& lead,
                     const std::string& step, bool top) const {
    // Shared by every element of the subtree, so a namespace that several new elements need is
    // declared once.
    std::vector<std::pair<std::string, std::string>> declare;
    // Every prefix of the subtree is settled first, so that the declarations go onto its top element.
    std::vector<const TNewElement*> pending{&element};
    std::vector<std::pair<const TNewElement*, std::string>> names;
    // The first pass uses a stack and resolves every qualified name before any text is written.
    // Every new declaration is then known when the top element's start tag is emitted.
    while (!pending.empty()) {
        const TNewElement* e = pending.back();
        pending.pop_back();
        std::string prefix = PrefixFor(scope, *e->ns, declare);
        names.emplace_back(e, prefix.empty() ? e->local : prefix + ":" + e->local);
        for (const TNewElement& c : e->children) pending.push_back(&c);
    }
    // Looks up the name by pointer identity. Every element that Writer visits was named in the
    // first pass, so the fallback to the bare local name is not reached from there.
    auto nameOf = [&](const TNewElement* e) {
        for (const auto& [node, name] : names)
            if (node == e) return name;
        return e->local;
    };
    // Recursion over the subtree with the names settled above.
    struct Writer {
        const decltype(nameOf)& name;
        const std::string& step;
        void operator()(std::string& out, const TNewElement& e, const std::string& lead,
                        const std::vector<std::pair<std::string, std::string>>* declarations) const {
            const std::string qname = name(&e);
            out += "<" + qname;
            if (declarations)
                for (const auto& [prefix, uri] : *declarations)
                    out += " xmlns" + (prefix.empty() ? std::string() : ":" + prefix) + "=\"" + HtmlEscaped(uri) + "\"";
            for (const auto& [attribute, value] : e.attributes) out += " " + attribute + "=\"" + HtmlEscaped(value) + "\"";
            // An element without children is written with its escaped text and always an explicit
            // end tag, never as "<x/>". An element with children does not write its text.
            if (e.children.empty()) {
                out += ">" + HtmlEscaped(e.text) + "</" + qname + ">";
                return;
            }
            out += ">";
            // An empty lead writes the whole subtree on one line. Otherwise each child starts on a
            // new line at lead plus step, and the end tag returns to lead. With lead "\n  " and
            // step "  ", children go at "\n    ".
            const std::string childLead = lead.empty() ? lead : lead + step;
            for (const TNewElement& c : e.children) {
                out += childLead;
                (*this)(out, c, childLead, nullptr);
            }
            out += lead + "</" + qname + ">";
        }
    };
    // Only the top call receives the declarations, so they appear on the inserted element alone.
    Writer{nameOf, step}(out, element, lead, top ? &declare : nullptr);
}

std::string TXmlEdit::Serialise(pugi::xml_node scope, const TNewElement& element, const std::string& lead) const {
    std::string out;
    // The step comes from the scope's own lead and the lead given for the new element.
    Write(out, scope, element, lead, Step(scope, lead), true);
    return out;
}

// Queues one edit for the content between the start tag and the end tag. Any child elements or
// comments in that range are replaced along with the text.
void TXmlEdit::ReplaceText(pugi::xml_node element, std::string_view text) {
    const size_t start = StartOf(element);
    const size_t tagEnd = StartTagEnd(start);
    if (bytes_[tagEnd - 2] == '/') {
        // The "/>" becomes ">text</name>", using the name as it is written in the input.
        // "<cbc:Note/>" becomes "<cbc:Note>x</cbc:Note>".
        edits_.push_back({tagEnd - 2, 2, ">" + HtmlEscaped(text) + "</" + element.name() + ">"});
        return;
    }
    const size_t end = EndOf(element);
    // end is just past the end tag's '>', so searching backward from end-1 finds that end tag's
    // '<'.
    const size_t endTag = bytes_.rfind('<', end - 1);
    edits_.push_back({tagEnd, endTag - tagEnd, HtmlEscaped(text)});
}

void TXmlEdit::Remove(pugi::xml_node element) {
    size_t from = StartOf(element);
    while (from > 0 && IsSpace(bytes_[from - 1])) --from;
    edits_.push_back({from, EndOf(element) - from, {}});
    // Recorded so that Insert does not use a removed element as its anchor.
    removed_.push_back(element);
}

void TXmlEdit::Insert(pugi::xml_node parent, const TNewElement& element, std::span<const std::string_view> followers) {
    pugi::xml_node last;
    for (pugi::xml_node child : parent.children()) {
        if (child.type() != pugi::node_element) continue;
        // Only the local name is compared with `followers`; the namespace is not checked.
        if (std::find(followers.begin(), followers.end(), LocalName(child)) != followers.end() &&
            std::find(removed_.begin(), removed_.end(), child) == removed_.end()) {
            const size_t pos = StartOf(child);
            const std::string lead = IndentBefore(pos);
            // The new element takes the follower's lead. That lead is written again after it, so
            // the follower keeps its own line start.
            edits_.push_back({pos, 0, Serialise(parent, element, lead) + lead});
            return;
        }
        last = child;
    }
    if (last) {
        InsertAfter(last, element);
        return;
    }
    // A parent without child elements: the new one goes before its end tag.
    const size_t start = StartOf(parent);
    const size_t tagEnd = StartTagEnd(start);
    const std::string parentLead = IndentBefore(start);
    // With no child to copy from, the new lead is the parent's lead plus two spaces.
    const std::string lead = parentLead.empty() ? parentLead : parentLead + "  ";
    if (bytes_[tagEnd - 2] == '/') {
        // A self-closing parent is opened up: its "/>" becomes ">", then the new child, then an
        // end tag on the parent's own line.
        edits_.push_back({tagEnd - 2, 2, ">" + lead + Serialise(parent, element, lead) + parentLead + "</" + parent.name() + ">"});
        return;
    }
    const size_t end = EndOf(parent);
    // Inserted right before the '<' of the parent's end tag, followed by the parent's lead so the
    // end tag keeps its indentation.
    edits_.push_back({bytes_.rfind('<', end - 1), 0, lead + Serialise(parent, element, lead) + parentLead});
}

void TXmlEdit::InsertAfter(pugi::xml_node sibling, const TNewElement& element) {
    const std::string lead = IndentBefore(StartOf(sibling));
    // Inserted just past the sibling's end, after the sibling's own lead, so the new element gets
    // a line of its own at the same depth.
    edits_.push_back({EndOf(sibling), 0, lead + Serialise(sibling.parent(), element, lead)});
}

std::string TXmlEdit::Result() const {
    std::vector<const TEdit*> order;
    for (const TEdit& e : edits_) order.push_back(&e);
    // stable_sort keeps calls in their original order at the same position. Two Inserts before the
    // same follower therefore appear in the order they were called.
    std::stable_sort(order.begin(), order.end(), [](const TEdit* a, const TEdit* b) { return a->pos < b->pos; });
    std::string out;
    out.reserve(bytes_.size() + 4096);
    size_t cursor = 0;
    for (const TEdit* e : order) {
        // An edit that begins inside the range replaced by the previous one throws logic_error.
        // Edits that only touch at a boundary are accepted.
        if (e->pos < cursor) throw std::logic_error("overlapping XML edits");
        out.append(bytes_, cursor, e->pos - cursor);
        out += e->text;
        cursor = e->pos + e->length;
    }
    out.append(bytes_, cursor, std::string::npos);
    return out;
}

}  // namespace zr
