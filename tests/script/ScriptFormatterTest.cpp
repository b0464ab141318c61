/*
 * Checks FormatScript in two ways: against exact expected text for indentation, operator spacing
 * and kept comments, strings and line breaks, and by properties over many inputs. Meaning reduces
 * a text to what Tokenize reads from it, and ExpectSoundFormatting requires that formatting leaves
 * that reading unchanged and that formatting the result again changes nothing. Texts the lexer
 * cannot read must come back untouched, while texts that lex but do not parse are still formatted.
 * The random soup test feeds 2000 seeded arrangements of dialect pieces through the same checks.
 */
#include "script/UScriptFormatter.h"
#include "script/UScriptLexer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zr {
namespace {

// What the engine reads of a text: the tokens with their kinds and values, not where they stand.
std::vector<std::string> Meaning(std::string_view text) {
    std::vector<std::string> out;
    // Token positions are left out, so moving a token or adding spaces and line breaks counts as
    // no change, while merging or splitting tokens does.
    for (const TToken& t : Tokenize(text, {}))
        out.push_back(std::to_string(static_cast<int>(t.kind)) + "|" + t.text + "|" + std::to_string(t.intValue) + "|" +
                      std::to_string(t.realValue));
    return out;
}

void ExpectSoundFormatting(const std::string& text) {
    const std::string once = FormatScript(text);
    // On failure the formatted text is streamed, so the message shows what the formatter produced.
    EXPECT_EQ(Meaning(once), Meaning(text)) << once;
    // Formatting must be a fixed point: a second pass over formatted text changes nothing.
    EXPECT_EQ(FormatScript(once), once) << "formatting twice differs from once:\n" << once;
}

TEST(ScriptFormatter, IndentsBlocksAndSpacesOperators) {
    const std::string text =
        "procedure Foo(a,b:Integer);\n"
        "var\n"
        "x:Integer;\n"
        "begin\n"
        "if a>b then\n"
        "x:=a-b\n"
        "else begin\n"
        "x:=-b;Bar( x , List[ 1 ] .Count );\n"
        "end;\n"
        "end;\n";
    // Each block level indents by two spaces. Binary operators, ':=' and ':' get spaces, and a
    // comma is followed by one. Brackets and '.' get none. Unary minus stays attached, as in "-b".
    EXPECT_EQ(FormatScript(text),
              "procedure Foo(a, b: Integer);\n"
              "var\n"
              "  x: Integer;\n"
              "begin\n"
              "  if a > b then\n"
              "    x := a - b\n"
              "  else begin\n"
              "    x := -b; Bar(x, List[1].Count);\n"
              "  end;\n"
              "end;\n");
}

TEST(ScriptFormatter, SingleStatementsAfterThenDoElseNestAndEndAtTheirSemicolon) {
    // After "do", "then" or "else" a single statement is indented one level more, and that indent
    // lasts until its semicolon. So "c;" stands six spaces in under "while a do" / "if b then",
    // and "d;" falls back to two.
    EXPECT_EQ(FormatScript("begin\nfor i:=0 to 1 do\nfor k:=1 to 2 do\nbegin\nif k=1 then\nx:='L'\nelse\nx:='H';\n"
                           "y:=x;\nend;\nwhile a do\nif b then\nc;\nd;\nend."),
              "begin\n"
              "  for i := 0 to 1 do\n"
              "    for k := 1 to 2 do\n"
              "    begin\n"
              "      if k = 1 then\n"
              "        x := 'L'\n"
              "      else\n"
              "        x := 'H';\n"
              "      y := x;\n"
              "    end;\n"
              "  while a do\n"
              "    if b then\n"
              "      c;\n"
              "  d;\n"
              "end.");
}

TEST(ScriptFormatter, KeepsCommentsStringsAndLineBreaksAndTheLanguageLine) {
    const std::string text =
        "#language PascalScript\r\n"
        "// Kopf  mit   Blanks\r\n"
        "begin   {  Block\r\n  Kommentar }\r\n"
        "s:='a  ''b''  '#13#10'c';(* alt *)\r\n"
        "\r\n\r\n\r\n"
        "  t := 1.50e3; // Ende\r\n"
        "end.";
    // Line endings stay CRLF, and comment and string contents keep their inner blanks. The number
    // text 1.50e3 is kept as written. The three empty lines shrink to one, and the blanks before
    // "{" shrink to one.
    EXPECT_EQ(FormatScript(text),
              "#language PascalScript\r\n"
              "// Kopf  mit   Blanks\r\n"
              "begin {  Block\r\n  Kommentar }\r\n"
              "  s := 'a  ''b''  '#13#10'c'; (* alt *)\r\n"
              "\r\n"
              "  t := 1.50e3; // Ende\r\n"
              "end.");
}

TEST(ScriptFormatter, TextsThatDoNotReadAreLeftAloneThoseThatDoNotParseAreStillFormatted) {
    // An unterminated string, brace comment or "(*" comment cannot be lexed, so each text comes
    // back exactly as given.
    for (const char* broken : {"begin s := 'offen;\nend.", "begin { offen\nend.", "x := (* nie zu"}) {
        EXPECT_EQ(FormatScript(broken), broken);
    }
    // This text lexes but makes no sense as structure. It still gets a blank before ":=", with no
    // indentation forced on it.
    EXPECT_EQ(FormatScript("begin if then:=;;) end end end"), "begin if then :=;;) end end end");
    EXPECT_EQ(FormatScript(""), "");
}

TEST(ScriptFormatter, NeverJoinsTokensThatWouldReadDifferently) {
    // Pairs a careless formatter would glue into another token or a comment.
    const char* const cases[] = {
        "x := a : = b;", "if a < > b then;", "if a < = b then;", "x := ( * 2);", "x := a / / b;",
        "x := 1 . . 2;", "x := a. .b;", "x:=- -1;", "x:=+ +1;", "x := @ @p;", "x := a-(-b);",
        "for i := 1 to-1 do;", "x := 1 .5;", "x := $FF.Foo;", "case x of 1..2: ; end;",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // A careless join shows up here, because Meaning would differ: ": =" glued into ":=" turns
        // two tokens into one Assign token.
        ExpectSoundFormatting(text);
    }
}

TEST(ScriptFormatter, StructuresOfTheDialectKeepTheirMeaningAndSettle) {
    // The cases cover class types, try/except/on and try/finally, repeat/until, and case with a
    // list and an else. They also cover default parameters, an expression split over lines, stray
    // "end"s and a constant set to an empty string.
    const char* const cases[] = {
        "type TFoo = class\nx: Integer;\nend;\nvar f: TFoo;\nbegin\nend.",
        "begin\ntry\nFoo;\nexcept\non E: Exception do\nBar;\nend;\ntry Foo finally Bar end;\nend.",
        "begin\nrepeat\nInc(i);\nuntil i>10;\nwhile i>0 do\nDec(i);\nfor i:=0 to 9 do begin\nend;\nend.",
        "begin\ncase x of\n1: Foo;\n2,3: begin\nBar;\nend;\nelse\nBaz;\nend;\nend.",
        "function F(const A: string; var B: Integer = 0): Boolean;\nbegin\nResult :=\nA <> ''\nand (B > 0);\nend;",
        "end end end begin",
        "const\nStyle=1;\nEuro='';\nvar NoCellBorder:Boolean;\nbegin\nend.",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        ExpectSoundFormatting(text);
    }
}

// Random token soup from the dialect's pieces: whatever the arrangement, meaning and the fixed point hold.
TEST(ScriptFormatter, RandomTokenSoupKeepsItsMeaningAndSettles) {
    const char* const pieces[] = {
        "begin", "end", "if", "then", "else", "case", "of", "try", "except", "finally", "repeat", "until", "var",
        "const", "type", "class", "procedure", "function", "x", "Foo", "(", ")", "[", "]", ":", ":=", "=", "<",
        ">", "<>", "<=", ">=", "+", "-", "*", "/", "@", ".", "..", ",", ";", "1", "2.5", "$1F", "'s''t'", "#13",
        "{c}", "(*d*)", "// e\n", "\n", "\n\n\n", " ", "\t", "\r\n", "not", "and", "div",
    };
    // A fixed seed yields the same 2000 texts on every run, so a failing text shown by
    // SCOPED_TRACE can be reproduced.
    std::mt19937 random(20240501);
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    // Each text has 1 to 60 pieces. A blank follows a piece when blank draws 0, so pieces often
    // touch and can lex into other tokens.
    std::uniform_int_distribution<int> length(1, 60), blank(0, 2);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n) {
            text += pieces[pick(random)];
            if (blank(random) == 0) text += ' ';
        }
        SCOPED_TRACE(text);
        try {
            // Tokenize decides which of the two expectations applies: if it throws, the formatter
            // must return the text unchanged.
            Tokenize(text, {});
        } catch (...) {
            EXPECT_EQ(FormatScript(text), text);
            continue;
        }
        ExpectSoundFormatting(text);
        // The loop stops at the first failing text, so a fault does not repeat across the
        // remaining rounds.
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace zr
