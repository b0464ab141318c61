// The Basic syntax beyond the golden pairs: its own forms, its syntax errors and their positions, and what
// the tools around the engine do with a Basic text.
#include "ScriptTestSupport.h"

#include "script/UScriptFormatter.h"
#include "script/UScriptSyntax.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zr {
namespace {

// Prepends the language line and a CRLF, so the body's first line becomes row 2 of the text; that
// is why every expected error position below starts at row 2 or later.
std::string Basic(const std::string& body) { return "#language BasicScript\r\n" + body; }

// What a Basic program prints, joined by '|', or "ROW:COL message" of its error.
std::string RunBasic(const std::string& body) {
    // The German settings last only for this call; they are why a Double prints with a comma, as
    // in the "2;1,5" case.
    ScopedFormatSettings german(GermanFormatSettings());
    const test::TScriptRunResult result = test::RunScriptText(Basic(body));
    // An error replaces whatever was printed before it, so each case expects either the output or
    // one error text, never both.
    if (result.error) return result.ErrorText();
    std::string out;
    // The separator goes only between lines: "a" and "b" give "a|b", a single line comes back
    // unchanged, and no lines give "".
    for (const std::string& line : result.lines) out += (out.empty() ? "" : "|") + line;
    return out;
}

// The marker is matched regardless of case and extra spaces. Anything else falls back to Pascal,
// including empty text.
TEST(ScriptBasic, TheFirstLineNamesTheSyntax) {
    EXPECT_EQ(SyntaxOf("#language BasicScript\r\nPrint 1"), TScriptSyntax::Basic);
    EXPECT_EQ(SyntaxOf("#LANGUAGE  basicscript \nPrint 1"), TScriptSyntax::Basic);
    EXPECT_EQ(SyntaxOf("#language PascalScript\r\nbegin end."), TScriptSyntax::Pascal);
    EXPECT_EQ(SyntaxOf("begin end."), TScriptSyntax::Pascal);
    EXPECT_EQ(SyntaxOf(""), TScriptSyntax::Pascal);
    // This line starts with the Basic comment mark rather than '#', so it does not count as the
    // marker and the text stays Pascal.
    EXPECT_EQ(SyntaxOf("' #language BasicScript\r\n"), TScriptSyntax::Pascal);
    // Without the line, a Basic text is read as Pascal and fails there.
    ScopedFormatSettings german(GermanFormatSettings());
    // A non-empty error text shows that this Basic statement does not parse as Pascal.
    EXPECT_NE(test::RunScriptText("Print \"x\"\r\n").ErrorText(), "");
}

TEST(ScriptBasic, FormsOfTheSyntax) {
    struct Case {
        const char* body;
        const char* expected;
    };
    const Case cases[] = {
        {"Dim a[3] As Integer\r\na[2] = 5\r\nPrint a[2] + a[0]", "5"},
        {"Dim a() As Double\r\nSetLength(a, 2)\r\na[1] = 1.5\r\nPrint Length(a) & \";\" & a[1]", "2;1,5"},
        {"Dim L As New TStringList\r\nL.Add \"x\"\r\nPrint L.Count", "1"},
        {"Dim L\r\nL = New TStringList()\r\nPrint L.ClassName", "TStringList"},
        {"Print New TStringList().Count", "0"},
        {"Function F(x)\r\n  F = x & x\r\nEnd Function\r\nPrint F(2)", "22"},
        {"Function F(x As Integer) As Integer\r\n  Result = x + 1\r\nEnd Function\r\nPrint F(2)", "3"},
        {"Sub S()\r\n  Print \"a\"\r\n  Exit Sub\r\n  Print \"b\"\r\nEnd Sub\r\nS", "a"},
        {"Sub S\r\n  Print \"a\"\r\n  Return\r\nEnd Sub\r\nS()", "a"},
        {"Print \"a\"\r\nReturn\r\nPrint \"b\"", "a"},
        {"Dim i\r\nFor i = 0 To 1 Step 2 : Print i : Next", "0"},
        {"Dim i As Integer\r\nFor i = 1 To 10 Step 4\r\nNext\r\nPrint i", "9"},
        {"Dim i As Integer = 7\r\nFor i = 1 To 0 Step 2\r\nNext\r\nPrint i", "7"},
        {"Dim i As Integer, n As Integer\r\nn = 3\r\nFor i = 1 To n Step 1\r\n  n = 10\r\nNext\r\nPrint i", "3"},
        {"Dim x As Integer\r\nx = 5\r\nSelect Case x\r\n  Case Is5\r\nEnd Select", "5:8 Undeclared identifier: 'Is5'"},
        {"Select Case \"b\"\r\nCase \"a\" To \"c\" : Print \"drin\"\r\nEnd Select", "drin"},
        {"If 1 > 0 Then\r\nElse\r\n  Print \"nein\"\r\nEnd If\r\nPrint \"ja\"", "ja"},
        {"If False Then Print \"a\" Else If True Then Print \"b\" Else Print \"c\"", "b"},
        {"Dim s As String = \"a\" _\r\n  & \"b\"\r\nPrint s", "ab"},
        {"Dim n As Integer\r\nDo While n < 3\r\n  n = n + 1\r\nLoop\r\nPrint n", "3"},
        {"Dim n As Integer\r\nWhile n < 2\r\n  n = n + 1\r\nEnd While\r\nPrint n", "2"},
        {"Print 7 \\ 2 & \" \" & 7 Mod 2 & \" \" & -7 \\ 2", "3 1 -3"},
        {"Print 1 + 2 & 3 * 2", "36"},
        {"Print Not 1 = 2", "True"},
        {"Print \"\" & ((1 < 2) = True)", "True"},
        // A statement that starts with "Name (" reads the parentheses as the argument list.
        {"Print (1 < 2) = True", "2:1 Left side cannot be assigned to"},
        {"Dim o As TStringList\r\nIf o Is Nothing Then Print \"leer\"", "leer"},
        {"Print &HFF", "255"},
        {"Dim x : x = 1 : Print x ' Kommentar : Print 2", "1"},
        {"Print \"a\" Rem Kommentar", "a"},
        {"dIm X aS iNtEgEr\r\nx = 2\r\nPRINT x", "2"},
        {"Try\r\n  RaiseException(\"kaputt\")\r\nExcept\r\n  Print ExceptionMessage\r\nEnd Try", "kaputt"},
    };
    // Each case gets a fresh run, and the body is streamed with a failure so the message names the
    // case.
    for (const Case& c : cases) EXPECT_EQ(RunBasic(c.body), c.expected) << c.body;
}

// Syntax errors name what is missing at the token where it was missed (rows count the language line).
TEST(ScriptBasic, SyntaxErrorsAndTheirPositions) {
    struct Case {
        const char* body;
        const char* expected;
    };
    // Positions point at the token where the parser gave up. "Print 1 + " is ten characters, so
    // col 11 is just past its end. In "    Exit For" col 10 is the word For, because the Exit
    // belongs to the Do loop and not to the For. When text runs out after the body's lines, the
    // position is column 1 of the row after them.
    const Case cases[] = {
        {"If 1 Then\r\n  Print 1\r\n", "4:1 'END IF' expected"},
        {"If 1 Then\r\n  Print 1\r\nEnd Sub", "4:5 'END IF' expected"},
        {"Sub S\r\n  Print 1\r\n", "4:1 'END SUB' expected"},
        {"Function F\r\n  F = 1\r\nEnd Sub", "4:5 'END FUNCTION' expected"},
        {"Dim i\r\nFor i = 1 To 2\r\n  Print i\r\n", "5:1 'NEXT' expected"},
        {"Dim i, j\r\nFor i = 1 To 2\r\nNext j", "4:6 'i' expected"},
        {"Dim i\r\nFor i = 1 2", "3:11 'TO' expected"},
        {"Dim i\r\nFor i := 1 To 2", "3:7 '=' expected"},
        {"Do\r\n  Print 1\r\nWend", "4:1 'LOOP' expected"},
        {"While 1\r\n  Print 1\r\nLoop", "4:1 'WEND' expected"},
        {"Do While 1\r\nLoop Until 1", "3:6 End of line expected"},
        {"Select Case 1\r\n  Print 1\r\nEnd Select", "3:3 'END SELECT' expected"},
        {"Try\r\n  Print 1\r\nEnd Try", "4:1 'FINALLY' or 'EXCEPT' expected"},
        {"Try\r\n  Print 1\r\nFinally\r\n", "5:1 'END TRY' expected"},
        {"Print 1 2", "2:9 End of line expected"},
        {"Dim x\r\nx = 1 Else", "3:7 End of line expected"},
        {"Dim Next As Integer", "2:5 Identifier expected"},
        {"Dim x As", "2:9 Identifier expected"},
        {"Print \"offen", "2:7 Unterminated string"},
        {"Print 1 + ", "2:11 Expression expected"},
        {"Print #1", "2:7 Unknown character"},
        {"Then", "2:1 Statement expected"},
        {"Next", "2:1 Statement expected"},
        {"Sub A\r\n  Sub B\r\n  End Sub\r\nEnd Sub", "3:3 Statement expected"},
        {"Sub A\r\n  Return 1\r\nEnd Sub", "3:10 End of line expected"},
        {"Function F\r\n  Return\r\nEnd Function", "3:10 Expression expected"},
        {"Dim i\r\nFor i = 1 To 2\r\n  Do\r\n    Exit For\r\n  Loop\r\nNext", "5:10 BREAK or CONTINUE outside of loop"},
        {"Exit Do", "2:1 BREAK or CONTINUE outside of loop"},
        {"Exit Select", "2:6 'SUB' expected"},
        {"Print 1\r\nImports \"x.bas\"", "3:1 Statement expected"},
    };
    // Same check as the forms above: RunBasic compares output or error text, and the body is
    // printed on a mismatch.
    for (const Case& c : cases) EXPECT_EQ(RunBasic(c.body), c.expected) << c.body;
}

TEST(ScriptBasic, TypesAreCheckedAsInPascal) {
    struct Case {
        const char* body;
        const char* expected;
    };
    // "Print \"a\" + 1" fails at col 11, the '+' sign, and the Step "x" case fails at col 21, the
    // string's opening quote. Step 0 passes compilation. It fails only when the For statement
    // runs, so its error sits at 3:1.
    const Case cases[] = {
        {"Print \"a\" + 1", "2:11 Incompatible types"},
        {"Dim i As Integer\r\ni = \"x\"", "3:5 Incompatible types"},
        {"Dim L As New TStringList\r\nPrint L & \"x\"", "3:7 Incompatible types"},
        {"Dim i\r\nFor i = 1 To 3 Step \"x\"\r\nNext", "3:21 Incompatible types"},
        {"Dim i\r\nFor i = 1 To 3 Step 0\r\nNext", "3:1 Bereichs\xFC" "berpr\xFC" "fungsfehler"},
        {"Sub S(ByRef x As Integer)\r\nEnd Sub\r\nS 1", "4:3 Variable required"},
        {"Dim x = Unknown", "2:9 Undeclared identifier: 'Unknown'"},
        {"Twice = 2", "2:1 Undeclared identifier: 'Twice'"},
        {"Sub S\r\n  S = 1\r\nEnd Sub", "3:3 Left side cannot be assigned to"},
        {"Dim a As Integer, a As String", "2:19 Identifier redeclared: 'a'"},
    };
    for (const Case& c : cases) EXPECT_EQ(RunBasic(c.body), c.expected) << c.body;
}

TEST(ScriptBasic, ImportsReadEachFileInItsOwnSyntax) {
    // The folder may already exist from an earlier run; create_directories accepts that, and the
    // files are overwritten.
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "basic-imports";
    std::filesystem::create_directories(folder);
    // Each ofstream is a temporary, so it is flushed and closed at the end of its statement,
    // before the script run reads the file. Binary mode keeps the CRLFs exactly as written.
    std::ofstream(folder / "helpers.pas", std::ios::binary) << "function Twice(x: Integer): Integer;\r\n"
                                                               "begin Result := x * 2; end;\r\n";
    std::ofstream(folder / "more.bas", std::ios::binary) << "#language BasicScript\r\nFunction Thrice(x As Integer) As Integer\r\n"
                                                            "  Return x * 3\r\nEnd Function\r\n";
    ScopedFormatSettings german(GermanFormatSettings());
    // Passing main.bas as the file name lets the relative import names resolve in its folder. The
    // .pas file has no language line and is read as Pascal. Twice(2) + Thrice(2) gives 4 + 6 = 10.
    const test::TScriptRunResult result =
        test::RunScriptText(Basic("Imports \"helpers.pas\", \"more.bas\"\r\nPrint Twice(2) + Thrice(2)\r\n"),
                            (folder / "main.bas").string());
    EXPECT_EQ(result.ErrorText(), "");
    EXPECT_EQ(result.lines, std::vector<std::string>{"10"});
}

TEST(ScriptBasic, DeepNestingIsRefusedNotOverflowed) {
    // Five thousand nested parentheses must be refused with an error rather than exhausting the
    // native stack. find is used because only the message is pinned, not its position.
    EXPECT_NE(RunBasic("Print " + std::string(5000, '(') + "1" + std::string(5000, ')')).find("Expression too complex"),
              std::string::npos);
    std::string ifs;
    // The same limit applies to nested statements: 5000 open Ifs hit it before the missing End Ifs
    // are ever reported.
    for (int i = 0; i < 5000; ++i) ifs += "If 1 Then\r\n";
    EXPECT_NE(RunBasic(ifs).find("Expression too complex"), std::string::npos);
}

TEST(ScriptBasic, TheFormatterLeavesBasicTextAsItIs) {
    // Odd spacing, a missing space around '=' and '>' and a trailing comment all survive byte for
    // byte.
    const std::string text = Basic("Dim   x As Integer\r\n  x=1   ' so\r\nIf x>0 Then Print   x\r\n");
    EXPECT_EQ(FormatScript(text), text);
}

}  // namespace
}  // namespace zr
