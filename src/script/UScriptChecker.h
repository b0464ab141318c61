// The checker: resolves the names of a parsed program, checks types, assignment compatibility and
// parameter counts, and builds the resolved tree the interpreter runs. Errors throw EScriptError (Compile).
#pragma once

#include "UScriptAst.h"
#include "UScriptClass.h"
#include "UScriptNodes.h"
#include "UScriptTypes.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zr {

// What the host and the library make known to scripts. Keys are upper-case names.
struct TScriptEnvironment {
    struct Constant {
        TScriptValue value;
        const TScriptType* type;
    };
    struct Global {
        TScriptValue* slot;
        const TScriptType* type;
    };
    std::unordered_map<std::string, const TScriptFunction*> functions;
    std::unordered_map<std::string, TScriptClass*> classes;
    std::unordered_map<std::string, Constant> constants;
    std::unordered_map<std::string, Global> globals;
};

// A checked program, ready to run.
struct TCompiledProgram {
    TTypePool types;
    std::deque<TScriptValue> globals;
    std::vector<const TScriptType*> globalTypes;
    std::unordered_map<std::string, size_t> globalIndex;     // upper-case name -> globals
    std::vector<std::unique_ptr<TRoutine>> routines;
    std::unordered_map<std::string, TRoutine*> routineIndex;  // top-level routines by upper-case name
    std::vector<TStmtPtr> init;                              // initialisers and included main blocks, in order
    TStmtPtr main;
    std::vector<std::string> files;                          // file index -> name
};

// Checks `units` (files named in `uses`, in inclusion order, file indexes 1..) and then `program`
// (file index 0).
std::unique_ptr<TCompiledProgram> CheckProgram(const TAstProgram& program, const std::vector<const TAstProgram*>& units,
                                               const TScriptEnvironment& env);

// Upper-case key of a name (identifiers are ASCII).
std::string NameKey(std::string_view name);

}  // namespace zr
