// The syntax tree the parser builds: what the text says, names not yet resolved.
#pragma once

#include "UScriptLexer.h"

#include <memory>
#include <string>
#include <vector>

namespace zr {

struct TAstPos {
    int row = 0;
    int col = 0;
};

enum class TAstExprKind : uint8_t { Int, Real, Str, Name, Nil, Unary, Binary, Call, Index, Member, Set, Range, AddrOf };

struct TAstExpr {
    TAstExprKind kind = TAstExprKind::Nil;
    TAstPos pos;
    TTok op = TTok::Eof;           // Unary, Binary
    int64_t intValue = 0;          // Int
    double realValue = 0;          // Real
    std::string text;              // Str value, Name, Member name, AddrOf name
    std::unique_ptr<TAstExpr> a;   // operand, left, base, range low
    std::unique_ptr<TAstExpr> b;   // right, range high
    std::vector<std::unique_ptr<TAstExpr>> items;  // call arguments, indices, set elements
    bool parens = false;           // Call: written with parentheses
    int depth = 1;                 // height of the tree below, bounded by the parser
};
using TAstExprPtr = std::unique_ptr<TAstExpr>;

struct TAstType {
    TAstPos pos;
    std::string name;              // a named type; empty for an array
    // array [lo..hi, ...] of elem / array [n] of elem / array of elem (no dims)
    struct Dim {
        TAstExprPtr low;
        TAstExprPtr high;          // null: "[n]" form, low holds n
    };
    std::vector<Dim> dims;
    std::unique_ptr<TAstType> element;
    bool isArray = false;
    bool ofConst = false;          // "array of const" (open array of variants)
};

enum class TAstStmtKind : uint8_t {
    Empty, Compound, Assign, Call, If, Case, For, While, Repeat, TryExcept, TryFinally, With, Break, Continue, Exit
};

struct TAstStmt;
using TAstStmtPtr = std::unique_ptr<TAstStmt>;

struct TAstCaseBranch {
    std::vector<TAstExprPtr> labels;  // expressions or Range
    TAstStmtPtr body;
};

struct TAstStmt {
    TAstStmtKind kind = TAstStmtKind::Empty;
    TAstPos pos;
    TAstExprPtr e0;                // Assign target, Call, If/While/Repeat condition, Case selector, For variable
    TAstExprPtr e1;                // Assign value, For start
    TAstExprPtr e2;                // For end
    TAstExprPtr e3;                // For step other than 1 (the Basic syntax's Step); null: 1, or -1 with downto
    bool downto = false;
    TAstStmtPtr s0;                // then, loop body, with body, case else
    TAstStmtPtr s1;                // else
    std::vector<TAstStmtPtr> list;     // Compound, Repeat body, try body
    std::vector<TAstStmtPtr> list2;    // except / finally part
    std::vector<TAstExprPtr> exprs;    // With objects
    std::vector<TAstCaseBranch> branches;
};

struct TAstName {
    std::string name;
    TAstPos pos;
};

enum class TParamMode : uint8_t { Value, Var, Const };

struct TAstParam {
    TAstName name;
    TParamMode mode = TParamMode::Value;
    std::shared_ptr<TAstType> type;  // shared by the names of one group
    std::shared_ptr<TAstExpr> defaultValue;
};

struct TAstVar {
    std::vector<TAstName> names;
    std::unique_ptr<TAstType> type;
    TAstExprPtr init;
};

struct TAstConst {
    TAstName name;
    TAstExprPtr value;
};

struct TAstRoutine;

// Declarations in the order written: consts, vars and routines may alternate.
struct TAstDecls {
    enum class Kind : uint8_t { Const, Var, Routine };
    struct Item {
        Kind kind;
        size_t index;
    };
    std::vector<TAstConst> consts;
    std::vector<TAstVar> vars;
    std::vector<std::unique_ptr<TAstRoutine>> routines;
    std::vector<Item> order;
};

struct TAstRoutine {
    TAstName name;
    bool isFunction = false;
    bool isConstructor = false;
    std::vector<TAstParam> params;
    std::unique_ptr<TAstType> resultType;
    TAstDecls decls;
    TAstStmtPtr body;              // null for a declaration text
};

struct TAstUses {
    std::string fileName;
    TAstPos pos;
};

struct TAstProgram {
    std::string fileName;
    std::vector<TAstUses> uses;
    TAstDecls decls;
    TAstStmtPtr main;              // null only where a main block is optional (included files)
};

}  // namespace zr
