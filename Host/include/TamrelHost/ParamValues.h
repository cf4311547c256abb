#pragma once
// Parameter values as the user sees and types them, for the command line:
// numbers, percent and degrees as shown, colours #RRGGBB, points "x,y" in
// pixels, popups by 1-based number or choice text, checkboxes on/off.

#include <string>
#include <vector>

#include "TamrelHost/ParamRecord.h"

namespace TamrelHost {

// Sets `param.value` from `text`. On a bad value returns false with a
// one-line message in `error` that says what is accepted; the value is
// left as it was. Layer parameters are set with a LayerChoice instead.
bool applyParamValue(ParamRecord& param, const std::string& text, std::string& error);

// What a parameter accepts, e.g. "a number from 0 to 1000".
std::string acceptedValues(const ParamRecord& param);

// Finds a parameter by "#index", by its name, or by "Group/Name" when names
// repeat. Returns the index, or -1 with a one-line message in `error`
// listing the names that are accepted.
int findParam(const std::vector<ParamRecord>& params, const std::string& key, std::string& error);

// Texts for listings: the default in the user's units, the range, and the
// whole line of `tamrel-host params` (index, id, type, name, default,
// range, flags).
std::string formatDefault(const ParamRecord& param);
std::string formatRange(const ParamRecord& param);
std::string formatParamLine(const ParamRecord& param);

} // namespace TamrelHost
