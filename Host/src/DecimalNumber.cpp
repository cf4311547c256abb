#include "TamrelHost/DecimalNumber.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace TamrelHost {

namespace {

size_t skipDigits(const std::string& text, size_t at)
{
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
        ++at;
    return at;
}

// [+-] digits [. digits] [e [+-] digits], with a digit before or after the point.
bool isDecimal(const std::string& text)
{
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    const size_t whole = skipDigits(text, at);
    size_t end = whole;
    bool digits = whole > at;
    if (end < text.size() && text[end] == '.') {
        const size_t fraction = skipDigits(text, end + 1);
        digits = digits || fraction > end + 1;
        end = fraction;
    }
    if (!digits)
        return false;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        end = skipDigits(text, exponent);
        if (end == exponent)
            return false;
    }
    return end == text.size();
}

} // namespace

bool parseDecimal(const std::string& text, double& value, std::string& why)
{
    if (!isDecimal(text)) {
        why = "only decimal numbers are read";
        return false;
    }
    errno = 0;
    const double parsed = std::strtod(text.c_str(), nullptr);
    if (std::isinf(parsed)) {
        why = "it is too large to be held as a number";
        return false;
    }
    // Below the smallest normal double the value is denormal or rounded to
    // 0: refused rather than quietly changed, so the user writes 0.
    if (errno == ERANGE || (parsed != 0 && std::fabs(parsed) < DBL_MIN)) {
        why = "it is too close to 0 to be held as a number (write 0)";
        return false;
    }
    value = parsed;
    return true;
}

} // namespace TamrelHost
