/*
 * Thin wrappers: display amounts go through ReadLocalNumber, plain numbers through StrToFloatDef
 * with default 0.
 */
#include "text/UAmountText.h"

#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

namespace zr {

double ParseAmount(std::string_view text) { return ReadLocalNumber(text); }

double ReadPlainAmount(std::string_view text) { return StrToFloatDef(text, 0); }

}  // namespace zr
