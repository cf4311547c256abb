#pragma once
// Small text helpers shared by the parameter parser and the listings.

#include <string>

#include "TamrelHost/ParamRecord.h"

namespace TamrelHost {

// `"Name" (#3, FLOAT_SLIDER)`
std::string describeParam(const ParamRecord& param);
// A number as the user would type it: up to six significant digits.
std::string formatNumber(double value);
// Shown as a percentage (PF_ValueDisplayFlag_PERCENT).
bool isPercent(const ParamRecord& param);
// Popup choices the host offers: num_choices, at most the choices given.
int offeredChoices(const ParamRecord& param);

} // namespace TamrelHost
