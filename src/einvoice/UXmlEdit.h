// An XML document read with pugixml and changed by edits on its bytes: whatever no edit touches stays
// byte for byte (declaration, prefixes, attribute quotes, entities, comments, line ends, indentation).
// Elements are found by namespace URI and local name, so any prefixes the writer chose work; new
// elements take the prefixes in scope where they go and the indentation of their new siblings.
#pragma once

#include <pugixml.hpp>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zr {

// A namespace with the prefix a new element uses when none is declared for it where it goes.
struct TXmlNs {
    const char* uri;
    const char* prefix;
};

// An element to insert. Texts are UTF-8 and escaped when written.
struct TNewElement {
    const TXmlNs* ns = nullptr;
    std::string local;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<TNewElement> children;

    TNewElement(const TXmlNs& space, std::string name, std::string content = {})
        : ns(&space), local(std::move(name)), text(std::move(content)) {}
    TNewElement& Attribute(std::string name, std::string value);
    TNewElement& Add(TNewElement child);
};

class TXmlEdit {
public:
    // Parses UTF-8 bytes (a UTF-8 byte-order mark is kept); false when they are no well-formed XML.
    bool Load(std::string bytes);

    // The document element.
    pugi::xml_node Root() const { return document_.document_element(); }
    // The namespace URI of an element: its prefix resolved through the declarations in scope.
    std::string NamespaceOf(pugi::xml_node element) const;
    static std::string_view LocalName(pugi::xml_node element);
    // Whether the element is `local` in namespace `uri`.
    bool Is(pugi::xml_node element, std::string_view uri, std::string_view local) const;
    // The first child element, or all child elements, of that namespace and local name.
    pugi::xml_node Child(pugi::xml_node parent, std::string_view uri, std::string_view local) const;
    std::vector<pugi::xml_node> Children(pugi::xml_node parent, std::string_view uri, std::string_view local) const;
    // The element's text with surrounding white space removed.
    static std::string Text(pugi::xml_node element);
    // The value of an attribute by its local name (prefix ignored), or "".
    static std::string AttributeValue(pugi::xml_node element, std::string_view local);
    // The original bytes.
    const std::string& Bytes() const { return bytes_; }

    // --- Edits; they apply to the original bytes, so the queries above keep answering for the input.
    // Replaces the element's content by `text` (escaped).
    void ReplaceText(pugi::xml_node element, std::string_view text);
    // Removes the element with the white space that leads up to it.
    void Remove(pugi::xml_node element);
    // Inserts `element` into `parent` before its first child element (not removed) whose local name is one
    // of `followers` (those the schema's sequence puts after it), else after its last child element.
    void Insert(pugi::xml_node parent, const TNewElement& element, std::span<const std::string_view> followers);
    // Inserts `element` right after `sibling`, as its next sibling.
    void InsertAfter(pugi::xml_node sibling, const TNewElement& element);
    // The bytes with every edit applied.
    std::string Result() const;

private:
    struct TEdit {
        size_t pos;
        size_t length;
        std::string text;
    };
    size_t StartOf(pugi::xml_node element) const;
    size_t EndOf(pugi::xml_node element) const;
    size_t StartTagEnd(size_t start) const;
    std::string IndentBefore(size_t start) const;
    std::string PrefixFor(pugi::xml_node scope, const TXmlNs& ns, std::vector<std::pair<std::string, std::string>>& declare) const;
    void Write(std::string& out, pugi::xml_node scope, const TNewElement& element, const std::string& indent,
               const std::string& step, bool top) const;
    std::string Serialise(pugi::xml_node scope, const TNewElement& element, const std::string& indent) const;
    std::string Step(pugi::xml_node parent, const std::string& childIndent) const;

    std::string bytes_;
    pugi::xml_document document_;
    std::vector<TEdit> edits_;
    std::vector<pugi::xml_node> removed_;
};

}  // namespace zr
