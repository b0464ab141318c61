// The standard library of the dialect: conversion, formatting (through src/text, the one implementation of
// Delphi's number and date rules), dates, strings, math and the rest, as declaration texts with builtins.
#pragma once

#include "UScriptNodes.h"

#include <string>
#include <vector>

namespace zr {

struct TStdFunction {
    const char* declaration;
    TBuiltinFn fn;
};

// Every library function, declared as scripts see it.
const std::vector<TStdFunction>& StandardFunctions();

struct TStdConstant {
    const char* name;
    TScriptValue value;
};
// True, False, Null, the modal results mr*, message types mt*, buttons mb*, dup*, var* type codes.
std::vector<TStdConstant> StandardConstants();

// Delphi's Format with the arguments of an "array of const".
std::string FormatText(const std::string& format, const std::vector<TScriptValue>& args);

}  // namespace zr
