// The host's side of the engine: functions registered by declaration text, variables read back, objects
// and classes with properties, indexed default properties, methods and constructors, event handlers called
// by name, the keyword list, and errors with positions.
#include "ScriptTestSupport.h"

#include "script/UScriptEngine.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zr {
namespace {

// The template library's declarations exactly as the report host registers them.
const char* kTemplateDeclarations[] = {
    "procedure AddResult(const Value:string)",
    "function ISOToDateTime(Value:string; Format:string) :TDateTime",
    "function FloatThis(Value:string) :double",
    "function RowCount:Integer",
    "function StrReplaceCI(const Value,Found,Replace :string):string",
    "function SameFloat(const A, B: Double; const Epsilon: Double = 0.1):Boolean",
    "function FormatDateEx(const Value: string; const Format: string = 'dd.mm.yy'): string;",
    "function JSONCountOrders: Integer",
    "function JSONCountOrderItems: Integer",
    "function JSONDataAsString(const Key: string; const Range: Integer=0 ; const Index: Integer = -1): string",
    "function JSONDataAsInteger(const Key: string; const Range: Integer=0; const Index: Integer = -1): Integer",
    "function JSONDataAsDouble(const Key: string; const Range: Integer=0; const Index: Integer = -1): Double",
    "function JSONDataAsDateTime(const Key: string; const Range: Integer=0; const Index: Integer = -1): TDateTime",
    "function JSONDataAsBoolean(const Key: string; const Range: Integer=0; const Index: Integer = -1): Boolean",
    "function JSONAdressDataAsString(const Key: string): string",
    "function JSONInvoiceDataAsString(const Key: string): string",
    "procedure DefaultFontSize (Value:Integer)",
    "procedure DefaultFontName (Value:string)",
    "function AnsiContainsText (Text,SubText:string):Boolean",
    "function AnsiPosText (Text,SubText:string):Integer",
    "function AnsiFastSameText(const AText, ASubText: string): Integer;",
};

// One call the dispatcher saw: the name it was handed and each argument as rendered by Show, with
// defaults already filled in.
struct TCall {
    std::string name;
    std::vector<std::string> args;
};

// Keeps the value's type visible in expectations: strings in quotes, booleans as true/false,
// everything else through ToStr, so "'1'" and "1" differ.
std::string Show(const TScriptValue& v) {
    if (v.IsBool()) return v.AsBoolRaw() ? "true" : "false";
    if (v.IsStr()) return "'" + v.AsStrRaw() + "'";
    return v.ToStr();
}

class ScriptEngineTest : public ::testing::Test {
protected:
    // English settings make reals print with a point, as in "1.05" in the expected argument lists.
    ScriptEngineTest() : english_(EnglishFormatSettings()) {
        // Print appends its argument's text to lines_, which the tests compare; as a procedure it
        // returns an empty value.
        engine_.RegisterFunction("procedure Print(const S: string)", [this](const std::string&, TScriptArgs& a) {
            lines_.push_back(a[0].ToStr());
            return TScriptValue();
        });
    }

    void RegisterTemplateLibrary() {
        for (const char* declaration : kTemplateDeclarations) {
            // A single lambda serves every declaration, recording the call in calls_ and then
            // branching on the name to choose an answer.
            engine_.RegisterFunction(declaration, [this](const std::string& name, TScriptArgs& args) {
                TCall call{name, {}};
                for (const auto& a : args) call.args.push_back(Show(a));
                calls_.push_back(call);
                if (name == "AnsiFastSameText") return TScriptValue::Bool(true);
                if (name == "ISOToDateTime") return TScriptValue::Str("05.03.2024");
                // The distance is compared strictly with the third argument, the default 0.1 when
                // omitted. SameFloat(1, 1.05) gives 0.05 < 0.1, true. SameFloat(1, 1.1) gives a
                // double just above 0.1, false, which is why the next test prints "far".
                if (name == "SameFloat") return TScriptValue::Bool(std::abs(args[0].ToReal() - args[1].ToReal()) < args[2].ToReal());
                return TScriptValue::Int(0);  // a name the dispatcher does not know answers 0
            });
        }
    }

    // Every script run through the fixture carries the file name "test.pas".
    TScriptError Execute(const std::string& text) { return engine_.Execute(text, "test.pas"); }

    // Declared before engine_, so the settings are in place while the engine exists and are
    // restored only after it is destroyed, since members are destroyed in reverse order.
    ScopedFormatSettings english_;
    TScriptEngine engine_;
    std::vector<std::string> lines_;
    // Filled in call order by the dispatcher; only RegisterTemplateLibrary adds to it.
    std::vector<TCall> calls_;
};

TEST_F(ScriptEngineTest, RegistersEveryTemplateDeclarationAsWritten) {
    RegisterTemplateLibrary();
    for (const char* declaration : kTemplateDeclarations) {
        std::string text(declaration);
        // Takes the text after the first space, up to the first space, '(', ':' or ';'. "function
        // RowCount:Integer" gives "RowCount", and "procedure DefaultFontSize (Value:Integer)"
        // gives "DefaultFontSize".
        std::string name = text.substr(text.find(' ') + 1);
        name = name.substr(0, name.find_first_of(" (:;"));
        auto keywords = engine_.Keywords();
        EXPECT_NE(std::find(keywords.begin(), keywords.end(), name), keywords.end()) << declaration;
    }
}

TEST_F(ScriptEngineTest, DispatcherGetsNameAndArgumentsWithDefaults) {
    RegisterTemplateLibrary();
    // The lower-case jsondataasstring call still reaches the host under the declared spelling, as
    // the expected list shows.
    ASSERT_FALSE(Execute(R"(
var b: Boolean; s: string; n: Integer;
begin
  b := SameFloat(1, 1.05);
  b := SameFloat(1, 1.5, 1);
  s := JSONDataAsString('Netto');
  s := jsondataasstring('SummeNetto', 1, 2);
  s := FormatDateEx('05.03.2024');
  n := RowCount;
  AddResult('<b>x</b>');
  DefaultFontSize(8);
end.
)")) << engine_.LastError().message;
    // Defaults from the declaration text arrive as real arguments: JSONDataAsString('Netto') comes
    // with 0 and -1. The integer literal 1 passed for a Double shows as "1".
    std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"SameFloat", {"1", "1.05", "0.1"}},
        {"SameFloat", {"1", "1.5", "1"}},
        {"JSONDataAsString", {"'Netto'", "0", "-1"}},
        {"JSONDataAsString", {"'SummeNetto'", "1", "2"}},
        {"FormatDateEx", {"'05.03.2024'", "'dd.mm.yy'"}},
        {"RowCount", {}},
        {"AddResult", {"'<b>x</b>'"}},
        {"DefaultFontSize", {"8"}},
    };
    // Asserting the size first keeps the loop's indexing of calls_ in range.
    ASSERT_EQ(calls_.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls_[i].name, expected[i].first) << i;
        EXPECT_EQ(calls_[i].args, expected[i].second) << i;
    }
}

TEST_F(ScriptEngineTest, HostResultsPassThroughUnconverted) {
    RegisterTemplateLibrary();
    // The Print calls go to the fixture's own handler, not the dispatcher, so they never appear in
    // calls_.
    ASSERT_FALSE(Execute(R"(
begin
  if AnsiFastSameText('a', 'A') then Print('same');
  AddResult(VarToStr(ISOToDateTime('2024-03-05T10:20:30.000', 'dd.mm.yyyy')));
  if SameFloat(1, 1.05) then Print('close');
  if not SameFloat(1, 1.1) then Print('far');
end.
)")) << engine_.LastError().message;
    EXPECT_EQ(lines_, (std::vector<std::string>{"same", "close", "far"}));
    // Index 2 is AddResult because AnsiFastSameText and ISOToDateTime were recorded before it. The
    // string returned for a TDateTime result reaches AddResult unchanged.
    EXPECT_EQ(calls_[2].name, "AddResult");
    EXPECT_EQ(calls_[2].args, std::vector<std::string>{"'05.03.2024'"});
}

TEST_F(ScriptEngineTest, HostVarParametersAreWrittenBack) {
    // Assigning into the argument slots is how the host writes back to var parameters: 21 doubled
    // gives 42, and s receives the host's text.
    engine_.RegisterFunction("procedure GetPair(var A: Integer; var B: string)", [](const std::string&, TScriptArgs& a) {
        a[0] = TScriptValue::Int(a[0].ToInt() * 2);
        a[1] = TScriptValue::Str("from host");
        return TScriptValue();
    });
    ASSERT_FALSE(Execute("var n: Integer; s: string; begin n := 21; GetPair(n, s); Print(IntToStr(n) + ' ' + s); end."));
    EXPECT_EQ(lines_, std::vector<std::string>{"42 from host"});
}

TEST_F(ScriptEngineTest, HostFunctionReplacesLibraryFunction) {
    // The host registration takes the place of the built-in ShowMessage, so the call lands in this
    // lambda.
    engine_.RegisterFunction("procedure ShowMessage(const Msg: Variant)", [this](const std::string&, TScriptArgs& a) {
        lines_.push_back("dialog: " + a[0].ToStr());
        return TScriptValue();
    });
    ASSERT_FALSE(Execute("begin ShowMessage('Hallo'); end."));
    EXPECT_EQ(lines_, std::vector<std::string>{"dialog: Hallo"});
}

TEST_F(ScriptEngineTest, UnreadableDeclarationThrows) {
    // Both a broken parameter list and an unknown parameter type throw during registration, so the
    // null handler is never reached.
    EXPECT_THROW(engine_.RegisterFunction("function Broken(: Integer", nullptr), EScriptError);
    EXPECT_THROW(engine_.RegisterFunction("function F(A: TNoSuchType): Integer", nullptr), EScriptError);
}

TEST_F(ScriptEngineTest, VariablesAreReadBackAfterTheRun) {
    // Host-declared variables are visible to the script; Limit starts at 3, so Output becomes
    // "123".
    engine_.DeclareVariable("Output", "string");
    engine_.DeclareVariable("Limit", "Integer", TScriptValue::Int(3));
    ASSERT_FALSE(Execute(R"(
var Total: Double;
    i: Integer;
begin
  for i := 1 to Limit do Output := Output + IntToStr(i);
  Total := 2.5;
end.
)"));
    // Lookups ignore case, and a variable declared by the script itself, Total, is readable too.
    // An unknown name reads as empty.
    EXPECT_EQ(engine_.GetVariable("output").ToStr(), "123");
    EXPECT_EQ(engine_.GetVariable("TOTAL").ToReal(), 2.5);
    EXPECT_TRUE(engine_.GetVariable("nothing").IsEmpty());
    // SetVariable returns true only for a known name.
    EXPECT_TRUE(engine_.SetVariable("Limit", TScriptValue::Int(5)));
    EXPECT_FALSE(engine_.SetVariable("nothing", TScriptValue::Int(5)));
    engine_.SetVariable("Output", TScriptValue::Str(""));
    // Run reuses the compiled program with Limit set to 5 and Output cleared, giving "12345".
    ASSERT_FALSE(engine_.Run());
    EXPECT_EQ(engine_.GetVariable("Output").ToStr(), "12345");
}

TEST_F(ScriptEngineTest, EveryRunStartsFromInitialValues) {
    // n starts from zero on each Run, so two runs print "1" twice rather than "1" then "2".
    ASSERT_FALSE(engine_.Compile("var n: Integer; begin n := n + 1; Print(IntToStr(n)); end."));
    ASSERT_FALSE(engine_.Run());
    ASSERT_FALSE(engine_.Run());
    EXPECT_EQ(lines_, (std::vector<std::string>{"1", "1"}));
}

// A host class the way the GUI registers controls.
class TCounter : public TScriptObject {
public:
    int64_t value = 0;
    // Four slots behind Cells; at() throws for an index outside 0..3.
    std::vector<std::string> cells = std::vector<std::string>(4);
    // Holds the name of the handler routine that Click calls.
    std::string onClick;
};

class ScriptHostClassTest : public ScriptEngineTest {
protected:
    ScriptHostClassTest() {
        TScriptClass& control = engine_.RegisterClass("TControl");
        // Each accessor reaches TCounter through a reference dynamic_cast, which throws
        // std::bad_cast for an object of another class.
        control.AddProperty(
            "Value", "Integer", [](TScriptObject& o) { return TScriptValue::Int(dynamic_cast<TCounter&>(o).value); },
            [](TScriptObject& o, const TScriptValue& v) { dynamic_cast<TCounter&>(o).value = v.ToInt(); });
        control.AddProperty(
            "OnClick", "string", [](TScriptObject& o) { return TScriptValue::Str(dynamic_cast<TCounter&>(o).onClick); },
            [](TScriptObject& o, const TScriptValue& v) { dynamic_cast<TCounter&>(o).onClick = v.ToStr(); });
        // One Integer index. With the final true, b[1] and b.Cells[1] reach the same slot, as the
        // next test shows.
        control.AddIndexedProperty(
            "Cells", "Integer", "string",
            [](TScriptObject& o, const TScriptArgs& i) {
                return TScriptValue::Str(dynamic_cast<TCounter&>(o).cells.at(static_cast<size_t>(i[0].ToInt())));
            },
            [](TScriptObject& o, const TScriptArgs& i, const TScriptValue& v) {
                dynamic_cast<TCounter&>(o).cells.at(static_cast<size_t>(i[0].ToInt())) = v.ToStr();
            },
            true);
        // The default fills a[0] when the script omits it, so b.Bump adds 1.
        control.AddMethod("procedure Bump(By: Integer = 1)", [](TScriptObject& o, TScriptArgs& a) {
            dynamic_cast<TCounter&>(o).value += a[0].ToInt();
            return TScriptValue();
        });
        // The owner argument is ignored; each call makes a new TCounter.
        control.SetConstructor("constructor Create(AOwner: TObject)", [](TScriptArgs&) { return TScriptObjectPtr(new TCounter); });
        // TButton inherits TControl's members. Click calls the handler by name with the object as
        // its one argument and then reads value, so the handler's change shows in the result.
        engine_.RegisterClass("TButton", "TControl").AddMethod("function Click: Integer", [this](TScriptObject& o, TScriptArgs&) {
            auto& c = dynamic_cast<TCounter&>(o);
            if (!c.onClick.empty()) engine_.Call(c.onClick, {TScriptValue::Object(&o)});
            return TScriptValue::Int(c.value);
        });
    }
};

TEST_F(ScriptHostClassTest, ScriptCreatesAndUsesHostObjects) {
    // Value 40 plus two bumps of 1 gives 42.
    ASSERT_FALSE(Execute(R"(
var b: TButton;
begin
  b := TButton.Create(nil);
  b.Value := 40;
  b.Bump;
  b.Bump(1);
  b[1] := 'one';
  b.Cells[2] := 'two';
  Print(IntToStr(b.Value) + ' ' + b[1] + b.Cells[2] + ' ' + b.ClassName);
  if b is TControl then Print('a control');
  b.Free;
end.
)")) << engine_.LastError().message;
    EXPECT_EQ(lines_, (std::vector<std::string>{"42 onetwo TButton", "a control"}));
}

TEST_F(ScriptHostClassTest, RegisteredObjectAndEventHandlerByName) {
    TScriptPtr<TCounter> counter(new TCounter);
    engine_.RegisterObject("Button1", counter, "TButton");
    // @Button1Click stores the routine's name in the OnClick string. Each Click runs the handler,
    // which sets Value to clicks * 10, so the script prints 10 and then 20.
    ASSERT_FALSE(Execute(R"(
var clicks: Integer;
procedure Button1Click(Sender: TObject);
begin
  clicks := clicks + 1;
  TControl(Sender).Value := clicks * 10;
end;
begin
  Button1.OnClick := @Button1Click;
  Print(IntToStr(Button1.Click));
  Print(IntToStr(Button1.Click));
end.
)")) << engine_.LastError().message;
    EXPECT_EQ(lines_, (std::vector<std::string>{"10", "20"}));
    EXPECT_EQ(counter->value, 20);
    EXPECT_EQ(counter->onClick, "Button1Click");
    EXPECT_TRUE(engine_.HasRoutine("button1click"));
    // Script globals keep their values after Execute: clicks goes from 2 to 3, so value becomes
    // 30.
    engine_.Call("Button1Click", {TScriptValue::Object(counter.Get())});
    EXPECT_EQ(counter->value, 30);
}

TEST_F(ScriptHostClassTest, MemberErrorsAreCompileErrors) {
    // Col 51 is the 'N' of Nope, so the unknown member is reported at compile time at the member
    // name.
    TScriptError e = Execute("var b: TButton; begin b := TButton.Create(nil); b.Nope := 1; end.");
    EXPECT_EQ(e.kind, TScriptErrorKind::Compile);
    EXPECT_EQ(e.message, "Undeclared identifier: 'Nope'");
    EXPECT_EQ(e.row, 1);
    EXPECT_EQ(e.col, 51);
}

TEST_F(ScriptEngineTest, CompileErrorCarriesPositionAndFile) {
    // The file name passed to Compile is carried into the error. A failed compile leaves no
    // program to run.
    TScriptError e = engine_.Compile("begin\n  x := 1;\nend.", "dir/t.pas");
    EXPECT_EQ(e.kind, TScriptErrorKind::Compile);
    EXPECT_EQ(e.row, 2);
    EXPECT_EQ(e.col, 3);
    EXPECT_EQ(e.message, "Undeclared identifier: 'x'");
    EXPECT_EQ(e.fileName, "dir/t.pas");
    EXPECT_EQ(engine_.Run().message, "No program compiled");
}

TEST_F(ScriptEngineTest, HostFailureBecomesRunTimeErrorAtTheStatement) {
    // The exception's text becomes the script error's message. Its position is the start of the
    // statement that called Boom (4:3), with class "Exception".
    engine_.RegisterFunction("function Boom: Integer", [](const std::string&, TScriptArgs&) -> TScriptValue {
        throw std::runtime_error("Listenindex ist ung\xFCltig");
    });
    TScriptError e = Execute("var n: Integer;\nbegin\n  n := 1;\n  n := Boom + n;\nend.");
    EXPECT_EQ(e.kind, TScriptErrorKind::Runtime);
    EXPECT_EQ(e.row, 4);
    EXPECT_EQ(e.col, 3);
    EXPECT_EQ(e.message, "Listenindex ist ung\xFCltig");
    EXPECT_EQ(e.exceptionClass, "Exception");
}

TEST_F(ScriptEngineTest, DeepRecursionEndsAsStackOverflowNotACrash) {
    // Deep script recursion ends in an EStackOverflow run-time error instead of crashing the
    // process.
    TScriptError e = Execute("procedure R(n: Integer); begin if n > 0 then R(n - 1); end;\nbegin R(100000000); end.");
    EXPECT_EQ(e.kind, TScriptErrorKind::Runtime);
    EXPECT_EQ(e.message, "Stack overflow");
    EXPECT_EQ(e.exceptionClass, "EStackOverflow");
    // The engine stays usable afterwards.
    EXPECT_FALSE(Execute("procedure R(n: Integer); begin if n > 0 then R(n - 1); end; begin R(500); Print('ok'); end."));
    EXPECT_EQ(lines_, std::vector<std::string>{"ok"});
}

TEST_F(ScriptEngineTest, KeywordsHoldLanguageWordsAndFunctionNames) {
    // A null handler is accepted here; only the hint passed as the third argument and the name
    // matter to Functions and Keywords.
    engine_.RegisterFunction("function JSONCountOrders: Integer", nullptr, "Anzahl Auftr\xE4ge");
    auto words = engine_.Keywords();
    for (const char* w : {"begin", "end", "while", "JSONCountOrders", "IntToStr", "FormatFloat", "Print"})
        EXPECT_NE(std::find(words.begin(), words.end(), w), words.end()) << w;
    bool found = false;
    for (const auto& f : engine_.Functions())
        if (f.name == "JSONCountOrders") {
            found = true;
            EXPECT_EQ(f.hint, "Anzahl Auftr\xE4ge");
            EXPECT_TRUE(f.fromHost);
        }
    EXPECT_TRUE(found);
}

TEST_F(ScriptEngineTest, ScriptFreesWhatItForgets) {
    // Cycles through object lists are broken when the engine compiles again or goes away.
    ASSERT_FALSE(Execute(R"(
var a, b: TStringList; i: Integer;
begin
  for i := 1 to 1000 do
  begin
    a := TStringList.Create;
    b := TStringList.Create;
    a.AddObject('b', b);
    b.AddObject('a', a);
  end;
  Print('made');
end.
)"));
    EXPECT_EQ(lines_, std::vector<std::string>{"made"});
    EXPECT_FALSE(engine_.Compile("begin end."));
}

// The parser takes the tokens as it needs them: the first error ends the work, and the damaged rest of a
// long text (here an unclosed string at its very end) is never read.
TEST_F(ScriptEngineTest, TheFirstErrorEndsCompilingALongText) {
    // About 600 KB of text whose first token is already wrong. Position 1:1 with 'BEGIN' expected
    // shows the error came from 'x', not from the unterminated string at the end.
    std::string text = "x";
    for (int i = 0; i < 200000; ++i) text += " a;";
    text += " '";
    TScriptError e = engine_.Compile(text, "long.pas");
    ASSERT_TRUE(e);
    EXPECT_EQ(e.message, "'BEGIN' expected");
    EXPECT_EQ(e.row, 1);
    EXPECT_EQ(e.col, 1);
}

}  // namespace
}  // namespace zr
