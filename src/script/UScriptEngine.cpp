/*
 * Implements the engine the host drives. The constructor fills the shared environment with
 * standard constants, classes and functions, and the host's Register and Declare calls add more to
 * the same maps. Compile parses the main text, loads the files its uses clauses name (recursively,
 * relative to the including file) and hands everything to CheckProgram, keeping the compiled
 * program. Run resets every global and routine slot to its type's initial value, then runs the
 * initialisers and the main block; Call runs one top-level routine on the current state. Compile
 * must come first; each Compile drops the previous program and frees the objects scripts created.
 */
#include "UScriptEngine.h"

#include "UScriptChecker.h"
#include "UScriptLexer.h"
#include "UScriptMessages.h"
#include "UScriptParser.h"
#include "UScriptStdClasses.h"
#include "UScriptStdLib.h"
#include "UScriptSyntax.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace zr {

namespace {

namespace fs = std::filesystem;

// 16u << 20 is 16,777,216 bytes.
constexpr uintmax_t kMaxUsesFileSize = 16u << 20;
// A uses file reached through 32 levels of nesting is reported as not found.
constexpr int kMaxUsesDepth = 32;

// Gives a registered constant its type from the value's kind; every other kind is treated as
// Variant.
const TScriptType* TypeOfValue(const TScriptValue& v) {
    switch (v.Kind()) {
        case TScriptValueKind::Int: return IntegerType();
        case TScriptValueKind::Real: return RealType();
        case TScriptValueKind::Bool: return BooleanType();
        case TScriptValueKind::Str: return StringType();
        default: return VariantType();
    }
}

bool ReadUsesFile(const fs::path& path, std::string& text) {
#ifdef ZR_FUZZING
    (void)path;
    (void)text;
    return false;  // fuzzed scripts never touch files
#endif
    std::error_code ec;
    // Only plain files of sensible size: a name like /dev/zero must not hang the compiler.
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxUsesFileSize || ec) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return true;
}

// store is a deque so pointers to earlier units in order stay valid as later ones are pushed; seen
// holds path keys of files already taken.
struct TUsesLoader {
    std::deque<TAstProgram> store;
    std::vector<const TAstProgram*> order;
    std::set<std::string> seen;

    // Canonical paths let the same file, reached by different relative paths, be loaded once; if
    // canonicalising fails the path as written is the key.
    static std::string Key(const fs::path& p) {
        std::error_code ec;
        fs::path c = fs::weakly_canonical(p, ec);
        return (ec ? p : c).string();
    }

    // Each uses name is resolved relative to the folder of the file that names it, with
    // backslashes turned into forward slashes first.
    void Load(const TAstProgram& from, const fs::path& folder, int depth) {
        for (const auto& u : from.uses) {
            std::string name = u.fileName;
            std::replace(name.begin(), name.end(), '\\', '/');
            fs::path path = folder / name;
            std::string key = Key(path);
            // The key is marked before the file is read, so a cycle (A uses B, B uses A) ends here
            // instead of recursing, and a file named twice keeps its first place.
            if (seen.count(key)) continue;
            seen.insert(key);
            std::string text;
            if (depth >= kMaxUsesDepth || !ReadUsesFile(path, text))
                throw EScriptError(TScriptErrorKind::Compile, msg::FileNotFound(u.fileName), u.pos.row, u.pos.col, from.fileName);
            store.push_back(ParseScript(text, path.string(), false));
            const TAstProgram& unit = store.back();
            // Loading a unit's own uses before appending it puts dependencies first: main uses A,
            // A uses B gives order B, A, so B gets file index 1 and A index 2.
            Load(unit, path.parent_path(), depth + 1);
            order.push_back(&unit);
        }
    }
};

}  // namespace

TScriptEngine::TScriptEngine() : env_(std::make_unique<TScriptEnvironment>()) {
    // Constants are registered before functions because default parameter values in declarations
    // may name constants, and classes before functions so declarations can name class types.
    for (const auto& c : StandardConstants()) RegisterConstant(c.name, c.value);
    RegisterStandardClasses([this](const std::string& name, const std::string& parent) -> TScriptClass& {
        return RegisterClass(name, parent);
    });
    for (const auto& f : StandardFunctions()) {
        auto function = std::make_unique<TScriptFunction>();
        function->signature = ResolveDeclaration(f.declaration);
        function->builtin = f.fn;
        AddFunction(std::move(function));
    }
}

TScriptEngine::~TScriptEngine() {
    // The compiled program, with the values its globals hold, goes before the created objects are
    // freed.
    program_.reset();
    ReleaseObjects();
}

void TScriptEngine::ReleaseObjects() {
    // Free breaks the cycles among what the scripts created; the shells go with their last reference.
    auto objects = std::move(runtime_.createdObjects);
    runtime_.createdObjects.clear();
    for (auto& o : objects) o->Free();
}

void TScriptEngine::AddFunction(std::unique_ptr<TScriptFunction> function) {
    // A second function with the same upper-case name replaces the first in the look-up map, so a
    // host function can override a library one; the earlier object stays owned in functions_.
    env_->functions[NameKey(function->signature.name)] = function.get();
    functions_.push_back(std::move(function));
}

const TScriptType* TScriptEngine::ResolveTypeText(const std::string& typeText) {
    auto ast = ParseTypeText(typeText);
    std::function<const TScriptType*(const TAstType&)> resolve = [&](const TAstType& t) -> const TScriptType* {
        if (t.isArray) {
            // array of const maps to the open-array type; a sized array is rejected with the whole
            // text as message and no position.
            if (t.ofConst) return OpenArrayType();
            if (!t.dims.empty()) throw EScriptError(TScriptErrorKind::Compile, msg::UnknownType(typeText), 0, 0);
            // A function-local static pool, so dynamic array types made here are shared by every
            // engine and live as long as the process.
            static TTypePool pool;
            return pool.Array(resolve(*t.element), true, 0, 0);
        }
        // Built-in type names are tried before registered classes.
        if (const TScriptType* b = BuiltinType(t.name)) return b;
        if (TScriptClass* c = FindClass(t.name)) return c->Type();
        throw EScriptError(TScriptErrorKind::Compile, msg::UnknownType(t.name), t.pos.row, t.pos.col);
    };
    return resolve(*ast);
}

TScriptSignature TScriptEngine::ResolveDeclaration(const std::string& declaration) {
    TAstRoutine r = ParseDeclaration(declaration);
    TScriptSignature sig;
    sig.name = r.name.name;
    sig.declaration = declaration;
    // Rebuilds type text from the parsed type so it can go through ResolveTypeText; for arrays
    // only the element's name is used.
    auto typeText = [](const TAstType& t) {
        if (t.isArray) return std::string(t.ofConst ? "array of const" : "array of ") + (t.element ? t.element->name : "");
        return t.name;
    };
    sig.result = r.isFunction ? ResolveTypeText(typeText(*r.resultType)) : VoidType();
    for (const auto& p : r.params) {
        TScriptParam param;
        param.name = p.name.name;
        param.mode = p.mode;
        param.type = ResolveTypeText(typeText(*p.type));
        // A default must be an integer, real, string or nil literal or the name of a registered
        // constant; anything else is a compile error.
        if (p.defaultValue) {
            const TAstExpr& e = *p.defaultValue;
            TScriptValue v;
            switch (e.kind) {
                case TAstExprKind::Int: v = TScriptValue::Int(e.intValue); break;
                case TAstExprKind::Real: v = TScriptValue::Real(e.realValue); break;
                case TAstExprKind::Str: v = TScriptValue::Str(e.text); break;
                case TAstExprKind::Nil: v = TScriptValue::Object(nullptr); break;
                case TAstExprKind::Name: {
                    auto it = env_->constants.find(NameKey(e.text));
                    if (it == env_->constants.end())
                        throw EScriptError(TScriptErrorKind::Compile, msg::Undeclared(e.text), e.pos.row, e.pos.col);
                    v = it->second.value;
                    break;
                }
                default: throw EScriptError(TScriptErrorKind::Compile, msg::kConstantExpected, e.pos.row, e.pos.col);
            }
            param.hasDefault = true;
            // The default is converted to the parameter's type once, at registration.
            param.defaultValue = Converted(v, param.type);
        }
        sig.params.push_back(std::move(param));
    }
    return sig;
}

void TScriptEngine::RegisterFunction(const std::string& declaration, TScriptFunctionCallback callback, const std::string& hint) {
    auto function = std::make_unique<TScriptFunction>();
    function->signature = ResolveDeclaration(declaration);
    function->host = std::move(callback);
    // The hint is kept for Functions(); these functions have no builtin, which Functions() reports
    // as host functions.
    function->hint = hint;
    AddFunction(std::move(function));
}

void TScriptEngine::RegisterConstant(const std::string& name, const TScriptValue& value) {
    // Registering a name again replaces the value and its type.
    env_->constants[NameKey(name)] = {value, TypeOfValue(value)};
}

// An empty value gives the type's initial value, otherwise the value converted to the type;
// redeclaring an existing name reuses its slot and changes its type without adding another
// hostVariables_ entry.
void TScriptEngine::DeclareVariable(const std::string& name, const std::string& typeName, const TScriptValue& value) {
    const TScriptType* type = ResolveTypeText(typeName);
    std::string key = NameKey(name);
    TScriptValue initial = value.IsEmpty() ? DefaultValue(type) : Converted(value, type);
    if (auto it = env_->globals.find(key); it != env_->globals.end()) {
        *it->second.slot = std::move(initial);
        it->second.type = type;
        return;
    }
    hostSlots_.push_back(std::move(initial));
    env_->globals[key] = {&hostSlots_.back(), type};
    hostVariables_.push_back({name, type});
}

void TScriptEngine::RegisterObject(const std::string& name, const TScriptObjectPtr& object, const std::string& className) {
    // The class is the named one, which must exist; else the object's own class; else TObject,
    // which also covers a null object.
    TScriptClass* cls = className.empty() ? (object ? object->ScriptClass() : nullptr) : FindClass(className);
    if (!className.empty() && !cls) throw EScriptError(TScriptErrorKind::Compile, msg::UnknownType(className), 0, 0);
    if (!cls) cls = FindClass("TObject");
    // An object without a class takes the chosen one; an object that has one keeps it even if
    // className names another.
    if (object && !object->ScriptClass()) object->SetScriptClass(cls);
    DeclareVariable(name, cls->Name(), TScriptValue::Object(object.Get()));
}

TScriptClass& TScriptEngine::RegisterClass(const std::string& name, const std::string& parentName) {
    // Registering an existing name returns that class unchanged and ignores parentName; a parent
    // must be registered before its children.
    if (TScriptClass* existing = FindClass(name)) return *existing;
    TScriptClass* parent = nullptr;
    if (!parentName.empty()) {
        parent = FindClass(parentName);
        if (!parent) throw EScriptError(TScriptErrorKind::Compile, msg::UnknownType(parentName), 0, 0);
    }
    TScriptTypeResolver& resolver = *this;
    classes_.push_back(std::make_unique<TScriptClass>(name, parent, resolver));
    env_->classes[NameKey(name)] = classes_.back().get();
    return *classes_.back();
}

TScriptClass* TScriptEngine::FindClass(const std::string& name) const {
    auto it = env_->classes.find(NameKey(name));
    return it == env_->classes.end() ? nullptr : it->second;
}

TScriptError TScriptEngine::Compile(const std::string& text, const std::string& fileName) {
    // Clearing the program and freeing created objects first means a failed compile leaves nothing
    // runnable.
    lastError_ = {};
    program_.reset();
    ReleaseObjects();
    try {
        TAstProgram main = ParseScript(text, fileName, true);
        TUsesLoader loader;
        fs::path folder = fileName.empty() ? fs::path(".") : fs::path(fileName).parent_path();
        // A bare name such as "main.pas" has an empty parent path, so uses are then looked up in
        // ".".
        if (folder.empty()) folder = ".";
        // The main file is marked seen so a unit naming it back is skipped instead of loaded
        // again.
        if (!fileName.empty()) loader.seen.insert(TUsesLoader::Key(fs::path(fileName)));
        loader.Load(main, folder, 0);
        program_ = CheckProgram(main, loader.order, *env_);
        // The runtime keeps the file names so AbortError can turn a statement's file index into a
        // name.
        runtime_.files = program_->files;
    } catch (const EScriptError& e) {
        program_.reset();
        lastError_ = e.ToError();
        // Any script error is reported as a compile error; other standard exceptions carry only
        // their message, with no position.
        lastError_.kind = TScriptErrorKind::Compile;
    } catch (const std::exception& e) {
        program_.reset();
        lastError_.kind = TScriptErrorKind::Compile;
        lastError_.message = e.what();
    }
    return lastError_;
}

TScriptError TScriptEngine::Run() {
    lastError_ = {};
    if (!program_) {
        lastError_.kind = TScriptErrorKind::Runtime;
        lastError_.message = "No program compiled";
        return lastError_;
    }
    // Every run starts from the initial values.
    for (size_t i = 0; i < program_->globals.size(); ++i) program_->globals[i] = DefaultValue(program_->globalTypes[i]);
    for (auto& r : program_->routines)
        for (size_t i = 0; i < r->slots.size(); ++i) r->slots[i] = DefaultValue(r->slotTypes[i]);
    runtime_.exceptionMessage.clear();
    runtime_.exceptionClass.clear();
    runtime_.current = nullptr;
    runtime_.savedSlots.Clear();
    runtime_.BeginRun();
    try {
        bool done = false;
        for (auto& s : program_->init)
            if (ExecWithPositions(runtime_, *s) == TFlow::Exit) {
                done = true;
                break;
            }
        if (!done) ExecWithPositions(runtime_, *program_->main);
    } catch (const EScriptError& e) {
        lastError_ = e.ToError();
    } catch (const EScriptAbort& e) {
        lastError_ = AbortError(e).ToError();
    }
    runtime_.EndRun();
    return lastError_;
}

TScriptError TScriptEngine::Execute(const std::string& text, const std::string& fileName) {
    // A non-empty error from Compile stops here, so Run never sees a stale program.
    if (TScriptError e = Compile(text, fileName)) return e;
    return Run();
}

TScriptValue TScriptEngine::Call(const std::string& routine, TScriptArgs args) {
    // Call does not reset globals or slots: it runs on whatever state the last Run or Call left.
    if (!program_) throw EScriptError(TScriptErrorKind::Runtime, "No program compiled", 0, 0);
    auto it = program_->routineIndex.find(NameKey(routine));
    if (it == program_->routineIndex.end()) throw EScriptError(TScriptErrorKind::Runtime, msg::Undeclared(routine), 0, 0);
    runtime_.BeginRun();
    // The guard's destructor calls EndRun on every way out, normal return or exception.
    struct TEnd {
        TScriptRuntime& rt;
        ~TEnd() { rt.EndRun(); }
    } end{runtime_};
    try {
        return CallRoutineDirect(runtime_, *it->second, args);
    } catch (const EScriptAbort& e) {
        // An abort becomes an EScriptError placed at the last statement run; an EScriptError from
        // the routine passes through as it is.
        throw AbortError(e);
    }
}

EScriptError TScriptEngine::AbortError(const EScriptAbort& e) const {
    // The run stopped inside the statement that ran last.
    EScriptError out(e.ExceptionClass(), e.what());
    if (const TStmtNode* s = runtime_.current)
        out.SetPosition(s->pos.row, s->pos.col, s->fileIndex < runtime_.files.size() ? runtime_.files[s->fileIndex] : std::string());
    return out;
}

bool TScriptEngine::HasRoutine(const std::string& routine) const {
    return program_ && program_->routineIndex.count(NameKey(routine)) > 0;
}

TScriptValue TScriptEngine::GetVariable(const std::string& name) const {
    std::string key = NameKey(name);
    // Host variables are searched before script globals, so a host name hides a script global of
    // the same name; an unknown name gives an empty value.
    if (auto it = env_->globals.find(key); it != env_->globals.end()) return *it->second.slot;
    if (program_) {
        if (auto it = program_->globalIndex.find(key); it != program_->globalIndex.end()) return program_->globals[it->second];
    }
    return {};
}

bool TScriptEngine::HasVariable(const std::string& name) const {
    std::string key = NameKey(name);
    return env_->globals.count(key) || (program_ && program_->globalIndex.count(key));
}

bool TScriptEngine::SetVariable(const std::string& name, const TScriptValue& value) {
    std::string key = NameKey(name);
    if (auto it = env_->globals.find(key); it != env_->globals.end()) {
        *it->second.slot = Converted(value, it->second.type);
        return true;
    }
    if (program_) {
        if (auto it = program_->globalIndex.find(key); it != program_->globalIndex.end()) {
            program_->globals[it->second] = Converted(value, program_->globalTypes[it->second]);
            return true;
        }
    }
    return false;
}

std::vector<std::string> TScriptEngine::Keywords() const {
    std::vector<std::string> words = ScriptKeywords();
    for (const auto& [key, f] : env_->functions) words.push_back(f->signature.name);
    std::sort(words.begin(), words.end());
    // Duplicates are removed after sorting; the comparison is exact, so names differing only in
    // case both stay.
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

std::vector<TScriptFunctionInfo> TScriptEngine::Functions() const {
    std::vector<TScriptFunctionInfo> out;
    for (const auto& [key, f] : env_->functions)
        out.push_back({f->signature.name, f->signature.declaration, f->hint, !f->builtin});
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return out;
}

// These setters only store limits and hooks in the runtime that Run and Call use.
void TScriptEngine::SetStackBudget(size_t bytes) { runtime_.stackBudget = bytes; }

void TScriptEngine::SetStepBudget(int64_t steps) { runtime_.stepBudget = steps; }

void TScriptEngine::SetCancelFlag(const std::atomic<bool>* flag) { runtime_.cancelFlag = flag; }

void TScriptEngine::SetPollHook(std::function<void()> hook) { runtime_.pollHook = std::move(hook); }

void TScriptEngine::SetTimeLimit(std::chrono::milliseconds limit) { runtime_.timeLimit = limit; }

void TScriptEngine::SetMemoryBudget(int64_t bytes) { runtime_.memoryBudget = bytes; }

}  // namespace zr
