/*
 * Tests TXmlEdit, which loads XML text, looks up elements by namespace URI and local name, and
 * applies inserts, text replacements and removals to the original bytes. Result gives back the
 * input byte for byte except where it was edited. The host file holds things a DOM round trip
 * would rewrite, so every expectation is the host text with one exact splice. The compact cases
 * cover a file without line breaks, markup hidden inside comments, CDATA, processing instructions
 * and attributes, and malformed input that Load must refuse.
 */
#include "einvoice/UXmlEdit.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Both namespaces have prefixes that the host file does not use for them: urn:q is declared there
// as q, and urn:new is not declared at all.
const TXmlNs kQ{"urn:q", "z"};
const TXmlNs kNew{"urn:new", "n"};

// A host's file with what a rewrite through a DOM would change: single quotes, entities, a comment, CR LF,
// tabs and an empty element.
const std::string kHostFile =
    "<?xml version='1.0' encoding='UTF-8'?>\r\n<!-- host -->\r\n"
    "<r:Doc xmlns:r=\"urn:r\" xmlns:q='urn:q'>\r\n"
    "\t<q:A k='a&amp;b'>1.00</q:A>\r\n"
    "\t<q:C/>\r\n"
    "\t<q:D>x &lt; y</q:D>\r\n"
    "</r:Doc>\r\n";

class XmlEditTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(xml_.Load(kHostFile)); }
    // Looks up the named child of the root in urn:q, whatever prefix the file gives that
    // namespace.
    pugi::xml_node Q(const char* local) { return xml_.Child(xml_.Root(), "urn:q", local); }
    // The expected output is the host text with the first occurrence of one substring replaced.
    std::string With(const std::string& from, const std::string& to) {
        std::string s = kHostFile;
        s.replace(s.find(from), from.size(), to);
        return s;
    }
    TXmlEdit xml_;
};

TEST_F(XmlEditTest, ElementsAreFoundByNamespaceUriWhateverTheirPrefix) {
    EXPECT_EQ(TXmlEdit::Text(Q("A")), "1.00");
    EXPECT_EQ(TXmlEdit::Text(Q("D")), "x < y");
    EXPECT_FALSE(xml_.Child(xml_.Root(), "urn:r", "A"));
    EXPECT_TRUE(xml_.Is(xml_.Root(), "urn:r", "Doc"));
    EXPECT_EQ(TXmlEdit::AttributeValue(Q("A"), "k"), "a&b");
}

TEST_F(XmlEditTest, WithoutEditsTheBytesComeBackUnchanged) { EXPECT_EQ(xml_.Result(), kHostFile); }

TEST_F(XmlEditTest, AnInsertGoesBeforeTheFirstFollowerWithItsIndentationAndTheDeclaredPrefix) {
    // B goes before C, the first follower that exists. It copies C's tab indentation and CR LF
    // line break, uses the file's q prefix instead of z, and escapes &, < and > in its text.
    xml_.Insert(xml_.Root(), TNewElement(kQ, "B", "new & <more>"), std::vector<std::string_view>{"C", "D"});
    EXPECT_EQ(xml_.Result(), With("\t<q:C/>", "\t<q:B>new &amp; &lt;more&gt;</q:B>\r\n\t<q:C/>"));
}

TEST_F(XmlEditTest, WithoutFollowersNestedElementsGoAfterTheLastChildOneStepDeeper) {
    // With no followers, E is placed after D, and its child F is indented one tab further. The
    // quotes in the attribute value are escaped.
    TNewElement outer(kQ, "E");
    outer.Add(TNewElement(kQ, "F", "v").Attribute("a", "\"1\""));
    xml_.Insert(xml_.Root(), outer, std::vector<std::string_view>{});
    EXPECT_EQ(xml_.Result(), With("</q:D>\r\n", "</q:D>\r\n\t<q:E>\r\n\t\t<q:F a=\"&quot;1&quot;\">v</q:F>\r\n\t</q:E>\r\n"));
}

TEST_F(XmlEditTest, ANamespaceNotInScopeIsDeclaredOnTheNewElement) {
    // urn:new has no prefix in scope, so G declares it. Its child H reuses that declaration and
    // does not repeat it.
    xml_.Insert(xml_.Root(), TNewElement(kNew, "G", "1").Add(TNewElement(kNew, "H", "2")), std::vector<std::string_view>{"A"});
    EXPECT_EQ(xml_.Result(), With("\t<q:A", "\t<n:G xmlns:n=\"urn:new\">\r\n\t\t<n:H>2</n:H>\r\n\t</n:G>\r\n\t<q:A"));
}

TEST_F(XmlEditTest, ContentIsReplacedAlsoInAnEmptyElementAndRemovalTakesTheLeadingWhiteSpace) {
    // The self-closing C is expanded to hold its new text. Removing D also takes the tab and line
    // break in front of it, so no blank line is left behind.
    xml_.ReplaceText(Q("A"), "2.00");
    xml_.ReplaceText(Q("C"), "3");
    xml_.Remove(Q("D"));
    EXPECT_EQ(xml_.Result(), "<?xml version='1.0' encoding='UTF-8'?>\r\n<!-- host -->\r\n"
                             "<r:Doc xmlns:r=\"urn:r\" xmlns:q='urn:q'>\r\n"
                             "\t<q:A k='a&amp;b'>2.00</q:A>\r\n"
                             "\t<q:C>3</q:C>\r\n"
                             "</r:Doc>\r\n");
}

TEST_F(XmlEditTest, AnInsertBeforeARemovedFollowerGoesToTheNextOne) {
    // C is already gone, so the insert falls through to D, the next follower in the list.
    xml_.Remove(Q("C"));
    xml_.Insert(xml_.Root(), TNewElement(kQ, "B", "b"), std::vector<std::string_view>{"C", "D"});
    EXPECT_EQ(xml_.Result(), With("\t<q:C/>\r\n\t<q:D>", "\t<q:B>b</q:B>\r\n\t<q:D>"));
}

TEST(XmlEditCompact, ADocumentOnOneLineStaysOnOneLine) {
    TXmlEdit xml;
    // The file has no line breaks to copy, so nothing is indented. Because urn:q is the default
    // namespace, the new elements need no prefix.
    ASSERT_TRUE(xml.Load("<d xmlns=\"urn:q\"><a>1</a></d>"));
    xml.Insert(xml.Root(), TNewElement(kQ, "b").Add(TNewElement(kQ, "c", "2")), std::vector<std::string_view>{});
    EXPECT_EQ(xml.Result(), "<d xmlns=\"urn:q\"><a>1</a><b><c>2</c></b></d>");
}

TEST(XmlEditCompact, MarkupInCommentsCdataAndAttributesDoesNotEndAnElement) {
    TXmlEdit xml;
    // The end of a is found only at its real closing tag. The > inside the attribute and the </a>
    // inside the comment, the CDATA section and the processing instruction do not end it.
    ASSERT_TRUE(xml.Load("<d><a x='>'><!-- </a> --><![CDATA[</a>]]><?pi </a>?><b/></a><c/></d>"));
    xml.Remove(xml.Child(xml.Root(), "", "a"));
    EXPECT_EQ(xml.Result(), "<d><c/></d>");
}

TEST(XmlEditCompact, MalformedInputIsRefused) {
    // An empty text, an unclosed element, a mismatched end tag, text with no element and an
    // unterminated attribute must all fail to load.
    for (const char* bad : {"", "<a>", "<a></b>", "text", "<a x='1></a>"}) {
        TXmlEdit xml;
        EXPECT_FALSE(xml.Load(bad)) << bad;
    }
}

}  // namespace
}  // namespace zr
