#include "TamrelHost/DecimalNumber.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <system_error>

namespace TamrelHost {

namespace {

size_t skipDigits(const std::string& text, size_t at)
{
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
        ++at;
    return at;
}

size_t skipSign(const std::string& text, size_t at)
{
    return at < text.size() && (text[at] == '+' || text[at] == '-') ? at + 1 : at;
}

// [+-] digits [. digits] [e [+-] digits], with a digit before or after the point.
bool isDecimal(const std::string& text)
{
    const size_t at = skipSign(text, 0);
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
        const size_t exponent = skipSign(text, end + 1);
        end = skipDigits(text, exponent);
        if (end == exponent)
            return false;
    }
    return end == text.size();
}

// Whether a decimal that cannot be held lies beyond the largest double
// rather than near 0. Every such number is hundreds of powers of ten from
// 1, so the power of its first non-zero digit decides.
bool isBeyondOne(const std::string& text)
{
    const size_t mantissaEnd = std::min(text.find_first_of("eE"), text.size());
    const size_t first = text.find_first_of("123456789");
    if (first >= mantissaEnd)
        return false;
    const size_t wholeEnd = std::min(text.find('.'), mantissaEnd);
    long power = first < wholeEnd ? static_cast<long>(wholeEnd - first) - 1 : -static_cast<long>(first - wholeEnd);
    if (mantissaEnd < text.size()) {
        long exponent = 0;
        // Read no further than any double's range needs.
        for (size_t at = skipSign(text, mantissaEnd + 1); at < text.size() && exponent < 1000000000; ++at)
            exponent = exponent * 10 + (text[at] - '0');
        power += text[mantissaEnd + 1] == '-' ? -exponent : exponent;
    }
    return power > 0;
}

} // namespace

bool parseDecimal(const std::string& text, double& value, std::string& why)
{
    if (!isDecimal(text)) {
        why = "only decimal numbers are read";
        return false;
    }
    // from_chars reads the point whatever LC_NUMERIC the embedding program
    // chose (strtod would stop at the '.' under a decimal-comma locale); it
    // takes no '+'.
    const char* begin = text.c_str() + (text[0] == '+' ? 1 : 0);
    double parsed = 0;
    const std::from_chars_result result = std::from_chars(begin, text.c_str() + text.size(), parsed);
    if (result.ec == std::errc::result_out_of_range && isBeyondOne(text)) {
        why = "it is too large to be held as a number";
        return false;
    }
    // Below the smallest normal double the value is denormal or rounded to
    // 0: refused rather than quietly changed, so the user writes 0.
    if (result.ec != std::errc() || (parsed != 0 && std::fabs(parsed) < DBL_MIN)) {
        why = "it is too close to 0 to be held as a number (write 0)";
        return false;
    }
    value = parsed;
    return true;
}

} // namespace TamrelHost
