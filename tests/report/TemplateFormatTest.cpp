// The formatter on the template users start from: the formatted default compiles to the same program.
#include "report/UDefaultTemplate.h"
#include "script/UScriptFormatter.h"
#include "script/UScriptLexer.h"
#include "script/UScriptParser.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

std::vector<std::string> Meaning(std::string_view text) {
    std::vector<std::string> out;
    for (const TToken& t : Tokenize(text, "defaulttemplate.pas"))
        out.push_back(std::to_string(static_cast<int>(t.kind)) + "|" + t.text);
    return out;
}

TEST(TemplateFormat, DefaultTemplateKeepsItsTokensParsesAndIsAFixedPoint) {
    const std::string& text = DefaultTemplateText();
    const std::string formatted = FormatScript(text);
    EXPECT_EQ(Meaning(formatted), Meaning(text));
    EXPECT_NO_THROW(ParseProgram(formatted, "defaulttemplate.pas"));
    EXPECT_EQ(FormatScript(formatted), formatted);
    EXPECT_NE(formatted.find("Script kaputt gemacht? Datei einfach l\xF6schen!"), std::string::npos);
}

}  // namespace
}  // namespace zr
