// Parsing of the values a user types for parameters.
#include "TamrelHost/ParamValues.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ParamText.h"
#include "TamrelHost/DecimalNumber.h"

namespace TamrelHost {

namespace {

// Works byte by byte. The cast matters because tolower is undefined for a negative char, which
// bytes above 127 can be.
std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A decimal number filling the whole text, after dropping one allowed
// suffix; `why`, when given, receives the reason for a refused number.
bool parseNumber(std::string text, const char* const* suffixes, double& value, std::string* why = nullptr)
{
    text = trim(text);
    for (const char* const* s = suffixes; s && *s; ++s) {
        size_t n = std::strlen(*s);
        // The text must be longer than the suffix, so a lone "%" is not cut down to nothing. Only
        // one suffix is dropped: "50 %" becomes "50", but "50%%" becomes "50%".
        if (text.size() > n && text.compare(text.size() - n, n, *s) == 0) {
            text = trim(text.substr(0, text.size() - n));
            break;
        }
    }
    // Empty text is refused without a reason, so `why` keeps what it held.
    if (text.empty())
        return false;
    std::string reason;
    if (parseDecimal(text, value, reason))
        return true;
    if (why)
        *why = reason;
    return false;
}

// Comma-separated numbers, exactly `count` of them.
bool parseNumbers(const std::string& text, int count, double* values)
{
    size_t start = 0;
    for (int i = 0; i < count; ++i) {
        size_t comma = text.find(',', start);
        const bool last = i == count - 1;
        // A comma must follow every number but the last. For two numbers, "1" fails at the first
        // step for want of a comma, and "1,2,3" at the second for having one. A failure may leave
        // `values` partly filled, so callers pass a local array.
        if (last != (comma == std::string::npos))
            return false;
        std::string part = text.substr(start, last ? std::string::npos : comma - start);
        if (!parseNumber(part, nullptr, values[i]))
            return false;
        // After the last number comma is npos and this wraps to 0, but the loop ends before start
        // is used again.
        start = comma + 1;
    }
    return true;
}

// Limits where low is not below high, such as 0 and 0, mean that there is no range to check.
bool inRange(double value, double low, double high)
{
    return !(low < high) || (value >= low && value <= high);
}

// The closing nullptr ends the loop in parseNumber, so a suffix list must keep it.
const char* const kPercentSuffix[] = {"%", nullptr};
const char* const kAngleSuffix[] = {"deg", "\xc2\xb0", nullptr};

// A signed 16.16 number ends just below 32768. Staying under 32767 leaves room for the rounding
// after the multiplication by 65536. NaN fails the comparison and is refused too.
bool fitsFixed(double value) { return std::fabs(value) < 32767.0; }

} // namespace

// Limits come from param.def and the result goes to param.value. A refused text leaves the record
// as it was, because each case checks everything before it stores; `error` is written only then.
bool applyParamValue(ParamRecord& param, const std::string& rawText, std::string& error)
{
    const std::string text = trim(rawText);
    PF_ParamDef& value = param.value;
    std::string why;   // what was wrong with a number, when it was not its range
    // Captures by reference, so it sees the reason parseNumber stored in `why` after this point.
    // It returns false so that a case can end with `return fail()`.
    auto fail = [&]() {
        error = describeParam(param) + " accepts " + acceptedValues(param) + ", not \"" + rawText + "\""
                + (why.empty() ? "" : ": " + why);
        return false;
    };
    double number = 0;
    switch (param.def.param_type) {
    case PF_Param_SLIDER: {
        const PF_SliderDef& d = param.def.u.sd;
        // The parse comes first, as the other tests read the number it stores. The last test is
        // needed when the slider has no usable range: without it the cast could overflow.
        if (!parseNumber(text, isPercent(param) ? kPercentSuffix : nullptr, number, &why) || number != std::floor(number)
            || !inRange(number, d.valid_min, d.valid_max) || std::fabs(number) > 2147483647.0)
            return fail();
        value.u.sd.value = static_cast<PF_ParamValue>(number);
        return true;
    }
    case PF_Param_FIX_SLIDER: {
        const PF_FixedSliderDef& d = param.def.u.fd;
        if (!parseNumber(text, isPercent(param) ? kPercentSuffix : nullptr, number, &why) || !fitsFixed(number))
            return fail();
        const PF_Fixed fixed = static_cast<PF_Fixed>(std::lround(number * 65536.0));
        // The limits are in fixed point as well, so the comparison is made after the conversion:
        // 1.5 is compared as 98304.
        if (d.valid_min < d.valid_max && (fixed < d.valid_min || fixed > d.valid_max))
            return fail();
        value.u.fd.value = fixed;
        return true;
    }
    case PF_Param_FLOAT_SLIDER: {
        const PF_FloatSliderDef& d = param.def.u.fs_d;
        // The limits are single precision: compare at that precision so
        // that "0.1" meets a limit of 0.1f.
        if (!parseNumber(text, isPercent(param) ? kPercentSuffix : nullptr, number, &why)
            || !inRange(static_cast<float>(number), d.valid_min, d.valid_max))
            return fail();
        // The number is stored in full double precision; the narrowing to float was only for the
        // comparison.
        value.u.fs_d.value = number;
        return true;
    }
    case PF_Param_ANGLE: {
        const PF_AngleDef& d = param.def.u.ad;
        if (!parseNumber(text, kAngleSuffix, number, &why) || !fitsFixed(number))
            return fail();
        const PF_Fixed fixed = static_cast<PF_Fixed>(std::lround(number * 65536.0));
        if (d.valid_min < d.valid_max && (fixed < d.valid_min || fixed > d.valid_max))
            return fail();
        value.u.ad.value = fixed;
        return true;
    }
    case PF_Param_CHECKBOX: {
        const std::string word = lower(text);
        if (word == "on" || word == "true" || word == "yes" || word == "1")
            value.u.bd.value = 1;
        else if (word == "off" || word == "false" || word == "no" || word == "0")
            value.u.bd.value = 0;
        else
            return fail();
        return true;
    }
    case PF_Param_COLOR: {
        std::string hex = text;
        if (!hex.empty() && hex[0] == '#')
            hex = hex.substr(1);
        // Length and digits are checked by hand because strtoul would accept a sign, blanks or
        // "0x", and would stop quietly at a wrong character. "#ff8000" gives red 255, green 128
        // and blue 0.
        if (hex.size() != 6)
            return fail();
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return fail();
        const unsigned long rgb = std::strtoul(hex.c_str(), nullptr, 16);
        value.u.cd.value.alpha = 255;
        value.u.cd.value.red = static_cast<A_u_char>((rgb >> 16) & 0xff);
        value.u.cd.value.green = static_cast<A_u_char>((rgb >> 8) & 0xff);
        value.u.cd.value.blue = static_cast<A_u_char>(rgb & 0xff);
        return true;
    }
    case PF_Param_POINT: {
        double xy[2];
        if (!parseNumbers(text, 2, xy) || !fitsFixed(xy[0]) || !fitsFixed(xy[1]))
            return fail();
        value.u.td.x_value = static_cast<PF_Fixed>(std::lround(xy[0] * 65536.0));
        value.u.td.y_value = static_cast<PF_Fixed>(std::lround(xy[1] * 65536.0));
        // Without this resolvedValue would go on using the default percentages and ignore the
        // typed point.
        param.pointFollowsDefault = false;
        return true;
    }
    case PF_Param_POINT_3D: {
        double xyz[3];
        // No fitsFixed here: these coordinates are stored as doubles.
        if (!parseNumbers(text, 3, xyz))
            return fail();
        value.u.point3d_d.x_value = xyz[0];
        value.u.point3d_d.y_value = xyz[1];
        value.u.point3d_d.z_value = xyz[2];
        param.pointFollowsDefault = false;
        return true;
    }
    case PF_Param_POPUP: {
        const int offered = offeredChoices(param);
        // A whole number is taken as a position counted from 1, even if a choice has that number
        // as its label. Other text, "2.5" included, is looked up among the labels. No reason is
        // asked for, since a label need not be a number.
        if (parseNumber(text, nullptr, number) && number == std::floor(number)) {
            if (number < 1 || number > offered)
                return fail();
            value.u.pd.value = static_cast<PF_ParamValue>(number);
            return true;
        }
        // An exact match goes first, so that labels differing only in case can each be chosen;
        // case is ignored only when that finds nothing. 0 means no match, which is why positions
        // are stored from 1.
        int match = 0;
        for (int i = 0; i < offered && !match; ++i)
            if (param.choices[static_cast<size_t>(i)] == text)
                match = i + 1;
        for (int i = 0; i < offered && !match; ++i)
            if (lower(param.choices[static_cast<size_t>(i)]) == lower(text))
                match = i + 1;
        if (!match)
            return fail();
        value.u.pd.value = match;
        return true;
    }
    default:
        return fail();
    }
}

} // namespace TamrelHost
