// Decisions on the points of the dialect that its documentation leaves open, each taken here, once. A
// decision that the code switches on is a constant that the code names; the others are written down as
// comments beside the code they name. The golden tests under tests/golden/script/dialect/ pin the behaviour.
#pragma once

namespace zr::dialect {

// `and` / `or` short-circuit only when both operands are Boolean at compile time; with a Variant
// operand both sides are evaluated (the operator may be bitwise).
inline constexpr bool kShortCircuitOnlyKnownBooleans = true;

// Locals (and parameters) are created once per routine and keep their values from call to call; a
// recursive call saves them on entry and restores them on return. Result starts at its type's initial
// value on every call. (TRoutine in UScriptNodes.h, Invoke in UScriptInterpreter.cpp.)

// Value arguments of library and host functions may be any scalar; they convert when the call runs
// (variant semantics). Arguments of script routines and all assignments are checked strictly.
inline constexpr bool kStrictLibraryArguments = false;

// Null: equal only to Null, ordered below every other value; Null in arithmetic gives Null; storing Null
// into a typed (non-Variant) variable is a conversion error. (UScriptOperators.cpp, UScriptTypes.cpp.)
// A string meeting a number in arithmetic or comparison is read as a number.

// Arrays (static and dynamic) are values: assignment copies (copy on write). `array of T` starts with one
// element; SetLength keeps the existing elements.

// Real to integer (storing, Round, variant conversion) rounds half to even, as Delphi's Round does.
// Storing into a sized integer type wraps to its width (Byte, Word, Integer, Cardinal ...).

// Booleans converted to numbers (variant rules) are -1 and 0; BoolToStr(True) is '-1'. A type cast is
// Pascal's ordinal cast instead: Integer(True) is 1, Integer(c) the character's code, Char(66) 'B';
// casts between integers and reals are compile errors, as in Pascal. A Variant operand converts by the
// variant rules (Integer(V) of a variant True is -1).

// A recursive call that passes one of the caller's own locals to a var parameter writes the result into
// the caller's activation when the call returns (the slot holds the callee's copy while it runs).

// A `case` on strings compares bytes (case matters); labels are evaluated each time, in order.

// A `for` loop that does not run leaves its variable unchanged.

// Host function results are passed through as the host returns them (not converted to the declared
// result type): a function declared TDateTime may answer text.

}  // namespace zr::dialect
