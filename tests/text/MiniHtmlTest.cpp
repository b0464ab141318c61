/*
 * Checks a translator from a small tag language into a rich-text document and into plain text,
 * plus its colour-name lookup. Rich output wraps every line in a paragraph with fixed margins.
 * Every run of text goes in a span carrying the current weight and any colour, size or face, so
 * the expected strings are built from the helpers below. Single-byte input characters come out
 * UTF-8-encoded and entity-escaped in rich output, but unchanged in plain output. The last test
 * checks that long repetitive input keeps its output bounded and balanced.
 */
#include "text/UMiniHtml.h"

#include <gtest/gtest.h>

#include <string>

namespace zr {
namespace {

// Opening tag of a regular paragraph; Para swaps its margin-left value for the requested indent.
const std::string kPara =
    "<p style=\"margin-top:0px; margin-bottom:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; "
    "margin-left:0px;\">";
// Expected output for an empty line: a paragraph holding only a break.
const std::string kEmptyPara =
    "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-right:0px; "
    "-qt-block-indent:0; text-indent:0px; margin-left:0px;\"><br /></p>";
const std::string kRegular = "<span style=\"font-weight:400;\">";
const std::string kBold = "<span style=\"font-weight:700;\">";

// Replaces the 15 characters of "margin-left:0px" with the indent, so Para(x, 3) opens with
// margin-left:3px.
std::string Para(const std::string& body, int indent = 0) {
    std::string para = kPara;
    para.replace(para.find("margin-left:0px"), 15, "margin-left:" + std::to_string(indent) + "px");
    return para + body + "</p>";
}
std::string Span(const std::string& style, const std::string& text) {
    return "<span style=\"" + style + "\">" + text + "</span>";
}
// Weight 400 marks regular text and 700 bold, matching kRegular and kBold.
std::string Regular(const std::string& text) { return kRegular + text + "</span>"; }
std::string Bold(const std::string& text) { return kBold + text + "</span>"; }

// bold is the weight in force before any input is read, passed through the options.
struct TRichCase {
    const char* input;
    bool bold;
    std::string expected;
};

// Expectations are built with the helpers, so whitespace, attribute order and style order in the
// output must match exactly. The table covers weight toggling, unbalanced closing tags, line
// breaks, indents, colours, font sizes, links, images, entities, unknown tags and tables.
TEST(MiniHtml, TranslatesToWellFormedRichText) {
    // Key traces: with bold set, a leading </b> makes the first run regular. IND indents only at
    // the start of a line. Size 9 is read as points and written as 12px (9 × 96 / 72), while
    // size=2 counts as an HTML size and gives 13px. A link run is underlined blue whatever the
    // font colour, and the link is closed and reopened across a line break. Only images whose
    // source is idx: followed by an index survive.
    const TRichCase cases[] = {
        {"", false, ""},
        {"Hallo", false, Para(Regular("Hallo"))},
        {"Zeile <b>entfernen", false, Para(Regular("Zeile ") + Bold("entfernen"))},
        {"<B>Suchen</B>: frei", false, Para(Bold("Suchen") + Regular(": frei"))},
        // A bold label: "</b>" first starts regular, and bold returns with "<b>".
        {"</b>Der Inhalt wurde ge\xE4ndert.<b><br>Jetzt speichern?", true,
         Para(Regular("Der Inhalt wurde ge\xC3\xA4ndert.")) + Para(Bold("Jetzt speichern?"))},
        {"</b><b>Nur ein Hinweis:</b><br>Text", true, Para(Bold("Nur ein Hinweis:")) + Para(Regular("Text"))},
        // Unbalanced: closing what was never opened changes nothing more.
        {"a</b></b></font></a></i>b", false, Para(Regular("ab"))},
        {"a<b><b>b</b>c", false, Para(Regular("a") + Bold("b") + Regular("c"))},
        // Line breaks in any case; an empty line; a trailing break ends the line without adding one.
        {"a<BR>b<Br/><br />c<br>", false, Para(Regular("a")) + Para(Regular("b")) + kEmptyPara + Para(Regular("c"))},
        {"a<br", false, Para(Regular("a"))},
        {"a<br<br>b", false, Para(Regular("a")) + Para(Regular("b"))},
        {"<IND x=\"3\">- Doppelte Zeilen wurden entfernt<br>", false, Para(Regular("- Doppelte Zeilen wurden entfernt"), 3)},
        {"x<IND x=\"3\">y", false, Para(Regular("xy"))},
        // Colours: Delphi names in any case, #RRGGBB, the self-closing form and its colon variant.
        {"<FONT color=\"clWhite\">w</Font>n", false,
         Para(Span("font-weight:400; color:#ffffff;", "w") + Regular("n"))},
        {"<font color=\"clred\" /font>Fehler:</b><font color=\"clblack\" /font><br>E", true,
         Para(Span("font-weight:700; color:#ff0000;", "Fehler:")) +
             Para(Span("font-weight:400; color:#000000;", "E"))},
        {"<b>B </b>begin <font color:\"clgray\" /font>hint", false,
         Para(Bold("B ") + Regular("begin ") + Span("font-weight:400; color:#808080;", "hint"))},
        {"<FONT color=\"#FFFFFF\" bgcolor=\"#FF0000\">x</FONT>", false,
         Para(Span("font-weight:400; color:#ffffff; background-color:#ff0000;", "x"))},
        {"<font color=\"clInfoBk\">x", false, Para(Span("font-weight:400; color:#ffffe1;", "x"))},
        {"<font color=\"nonsense\">x", false, Para(Regular("x"))},
        // FONT size: a point size, 1 to 7 as HTML's sizes; written in pixels at 96 dpi.
        {"<FONT size=\"9\">k</FONT>", false, Para(Span("font-weight:400; font-size:12px;", "k"))},
        {"<font size=2 face=\"Tahoma\">k", false, Para(Span("font-weight:400; font-size:13px; font-family:'Tahoma';", "k"))},
        // Nested fonts return to the outer one.
        {"<font color=clred><font size=9>a</font>b</font>c", false,
         Para(Span("font-weight:400; color:#ff0000; font-size:12px;", "a") + Span("font-weight:400; color:#ff0000;", "b") +
              Regular("c"))},
        // Links keep their target, wear the link colour over any font colour, and end at the line's end.
        {"Name \xE4ndern. <A href=\"x\">Jetzt</A>", false,
         Para(Regular("Name \xC3\xA4ndern. ") + "<a href=\"x\">" +
              Span("font-weight:400; text-decoration: underline; color:#0000ff;", "Jetzt") + "</a>")},
        {"<font color=clwhite><a href=\"a&amp;b\">l<br>m", false,
         Para("<a href=\"a&amp;amp;b\">" + Span("font-weight:400; text-decoration: underline; color:#0000ff;", "l") + "</a>") +
             Para("<a href=\"a&amp;amp;b\">" + Span("font-weight:400; text-decoration: underline; color:#0000ff;", "m") +
                  "</a>")},
        // Pictures of the image list only.
        {"<IMG src=\"idx:0\" align=\"top\"> x", false, Para(kRegular + "<img src=\"idx:0\" align=\"top\" /> x</span>")},
        {"<img src=\"/etc/passwd\">x<img src=\"idx:\">", false, Para(Regular("x"))},
        // Entities, escaping, a lone "<".
        {"Nord &amp; S&uuml;d &lt;=0 &#228;&#x41;&nbsp;&bogus; <=0 a<5 & \"q\"", false,
         Para(Regular("Nord &amp; S\xC3\xBC" "d &lt;=0 \xC3\xA4" "A&nbsp;&amp;bogus; &lt;=0 a&lt;5 &amp; &quot;q&quot;"))},
        // Unknown tags are dropped, never shown.
        {"a<script>b</script><blink x=1>c", false, Para(Regular("abc"))},
        // Tables pass through with their attributes, written again.
        {"<div><table width=\"100%\" border=1><tr valign=top><td   style=\"border-width : 1px;\">Aus RE<br></td></tr>"
         "</table></div>",
         false,
         "<div><table width=\"100%\" border=\"1\"><tr valign=\"top\"><td style=\"border-width : 1px;\">" +
             Para(Regular("Aus RE")) + "</td></tr></table></div>"},
        {"<td>x</td><table>", false, Para(Regular("x")) + "<table></table>"},
        {"a<hr>b", false, Para(Regular("a")) + "<hr />" + Para(Regular("b"))},
    };
    for (const TRichCase& c : cases) {
        // All other options keep their defaults; only the starting weight varies between cases.
        TMiniHtmlOptions options;
        options.bold = c.bold;
        EXPECT_EQ(MiniHtmlToRichText(c.input, options), c.expected) << c.input;
    }
}

struct TPlainCase {
    const char* input;
    const char* expected;
};

// Plain output drops every tag, turns <br> and <hr> into newlines and decodes entities, &nbsp;
// into a space. A numeric entity becomes its single byte where one exists and '?' otherwise. An
// entity without its closing ';' and a '<' that starts no tag stay as text, while an unterminated
// trailing <br still yields a newline.
TEST(MiniHtml, PlainTextDropsTagsAndDecodesEntities) {
    const TPlainCase cases[] = {
        {"", ""},
        {"Zeile <b>entfernen", "Zeile entfernen"},
        {"</b>Der Inhalt wurde ge\xE4ndert.<b><br>Jetzt speichern?", "Der Inhalt wurde ge\xE4ndert.\nJetzt speichern?"},
        {"<FONT color=\"clwhite\"><IMG src=\"idx:0\" align=\"top\"> </b>Betr\xE4ge in Brelmo stimmen nicht mit den "
         "Betr\xE4gen hier \xFC" "berein. <b>Kalkulation muss neu ausgef\xFChrt werden.</Font>",
         " Betr\xE4ge in Brelmo stimmen nicht mit den Betr\xE4gen hier \xFC" "berein. Kalkulation muss neu ausgef\xFChrt "
         "werden."},
        {"<b>B </b>begin <font color:\"clgray\" /font>hint", "B begin hint"},
        {"<IND x=\"3\">- Wenn freie Eingaben verwendet werden<br>", "- Wenn freie Eingaben verwendet werden\n"},
        {"Positionen</b> enthalten sind.<br", "Positionen enthalten sind.\n"},
        {"Nord &amp; S&uuml;d &lt;b&gt; &quot;x&quot;&nbsp;&#8364;&#x263A;", "Nord & S\xFC" "d <b> \"x\" \x80?"},
        {"a < b <=0 &amp", "a < b <=0 &amp"},
        {"<A href=\"Beim kumulierenden Verfahren\">kumulierende Verfahren</A>", "kumulierende Verfahren"},
        {"a<hr>b", "a\nb"},
        {"<unknown attr=\"x\">text", "text"},
    };
    for (const TPlainCase& c : cases) EXPECT_EQ(MiniHtmlToPlainText(c.input), c.expected) << c.input;
}

// Names match in any case. Plain colour names work with or without the cl prefix, but system
// colours such as clInfoBk need it, and both grey spellings are known. The # form needs exactly
// six hex digits and tolerates surrounding spaces; anything else gives no value.
TEST(MiniHtml, ColoursByName) {
    struct TColorCase {
        const char* name;
        // std::nullopt marks a name that must not resolve.
        std::optional<uint32_t> rgb;
    };
    const TColorCase cases[] = {
        {"clRed", 0xFF0000},      {"CLRED", 0xFF0000},   {"red", 0xFF0000},     {"clInfoBk", 0xFFFFE1},
        {"clGrey", 0x808080},     {"clgray", 0x808080},  {"clNavy", 0x000080},  {"clBtnFace", 0xF0F0F0},
        {"clWindow", 0xFFFFFF},   {"#00ff7F", 0x00FF7F}, {" #123456 ", 0x123456}, {"#12345", std::nullopt},
        {"#12345G", std::nullopt}, {"infobk", std::nullopt}, {"cl", std::nullopt}, {"", std::nullopt},
    };
    for (const TColorCase& c : cases) EXPECT_EQ(MiniHtmlColor(c.name), c.rgb) << c.name;
}

// Texts of many tags and of long unterminated pieces stay cheap and well formed.
TEST(MiniHtml, LongAdversarialTextsStayWellFormed) {
    // Each of the 20000 repetitions opens a font, bold, a link, a table and a cell, adds an entity
    // and ends in a '<' that starts no tag.
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "<font color=clred><b><a href=\"x\"><table><td>&#65;<";
    const std::string rich = MiniHtmlToRichText(text);
    size_t opened = 0;
    size_t closed = 0;
    // Though the input opens 20000 tables, exactly 8 opening and 8 closing table tags are
    // expected. The output's table nesting is therefore bounded and balanced.
    for (size_t at = rich.find("<table"); at != std::string::npos; at = rich.find("<table", at + 1)) ++opened;
    for (size_t at = rich.find("</table>"); at != std::string::npos; at = rich.find("</table>", at + 1)) ++closed;
    EXPECT_EQ(opened, 8u);
    EXPECT_EQ(closed, 8u);
    std::string plain;
    for (int i = 0; i < 20000; ++i) plain += "A<";
    // Plain text drops every tag, decodes &#65; to A and keeps each '<' followed by another '<',
    // giving "A<" once per repetition.
    EXPECT_EQ(MiniHtmlToPlainText(text), plain);
}

}  // namespace
}  // namespace zr
