#pragma once
// Numbers as a user types them on the command line: plain decimal only
// ("12", "-0.5", ".5", "2.", "1e3"), never hexadecimal, "inf" or "nan",
// which strtod would take as well. The point is a point in every locale:
// a program embedding the host may run under a decimal-comma LC_NUMERIC.

#include <string>

namespace TamrelHost {

// The number filling all of `text` (no surrounding spaces). On refusal
// returns false with a short reason in `why`: not a decimal number, too
// large, or too close to 0 to be held as a normal double (then 0 is meant).
bool parseDecimal(const std::string& text, double& value, std::string& why);

} // namespace TamrelHost
