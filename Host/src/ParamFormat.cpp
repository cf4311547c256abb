// Texts about parameters: listings, accepted values and lookup by name.
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "ParamText.h"
#include "TamrelHost/ParamValues.h"

namespace TamrelHost {

// Parameter 0 gets a fixed label in place of its name. The index is shown as #N, the form
// findParam accepts as a key.
std::string describeParam(const ParamRecord& param)
{
    const std::string name = param.index == 0 ? "(input layer)" : "\"" + param.name() + "\"";
    return name + " (#" + std::to_string(param.index) + ", " + paramTypeName(param.def.param_type) + ")";
}

std::string formatNumber(double value)
{
    // As "%.6g" in the C locale: a program embedding the host may have set
    // a decimal-comma LC_NUMERIC, and the user types the number back with a point.
    char text[64];
    // Six significant digits turn 0.333333333 into "0.333333" and 2.50 into "2.5". The longest
    // such text is far below 64 characters, and to_chars writes no terminating null, so the string
    // is built from the end pointer.
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

// The flag is read from the union member that belongs to the type; reading another member would
// give unrelated bits.
bool isPercent(const ParamRecord& param)
{
    switch (param.def.param_type) {
    case PF_Param_FIX_SLIDER: return (param.def.u.fd.display_flags & PF_ValueDisplayFlag_PERCENT) != 0;
    case PF_Param_FLOAT_SLIDER: return (param.def.u.fs_d.display_flags & PF_ValueDisplayFlag_PERCENT) != 0;
    default: return false;
    }
}

// The smaller of the declared count and the texts at hand, and not below 0: 5 declared with 3
// texts gives 3, and -1 declared gives 0. It reads the popup member of the union, so call it for
// popups.
int offeredChoices(const ParamRecord& param)
{
    const int given = static_cast<int>(param.choices.size());
    const int declared = param.def.u.pd.num_choices;
    return declared < given ? (declared < 0 ? 0 : declared) : given;
}

namespace {

// Limits that are equal or reversed are taken as no range and leave the text empty. The caller
// adds a space before a text that is not empty, so "(percent)" on its own must not bring one.
std::string numberRange(double low, double high, bool percent)
{
    std::string range = low < high ? "from " + formatNumber(low) + " to " + formatNumber(high) : "";
    if (percent)
        range += range.empty() ? "(percent)" : " (percent)";
    return range;
}

// offeredChoices keeps the index within the texts at hand, even if the effect declares more.
std::string offeredList(const ParamRecord& param, const char* separator)
{
    std::string list;
    for (int i = 0; i < offeredChoices(param); ++i)
        list += (i ? separator : "") + param.choices[static_cast<size_t>(i)];
    return list;
}

// Opaque red 255, green 128, blue 0 gives "#FF8000"; with alpha 128 it becomes "#FF8000 alpha
// 128", so alpha is mentioned just where it differs from full.
std::string hexColour(const PF_Pixel& colour)
{
    char text[16];
    std::snprintf(text, sizeof(text), "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    std::string result = text;
    if (colour.alpha != 255)
        result += " alpha " + std::to_string(colour.alpha);
    return result;
}

// Types not listed count as holding a value. findParam uses this to leave headings, buttons and
// the like out of its suggestions.
bool hasValue(PF_ParamType type)
{
    switch (type) {
    case PF_Param_GROUP_START:
    case PF_Param_GROUP_END:
    case PF_Param_NO_DATA:
    case PF_Param_BUTTON:
    case PF_Param_CUSTOM:
    case PF_Param_ARBITRARY_DATA:
    case PF_Param_PATH:
        return false;
    default:
        return true;
    }
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 may be where char is signed. It works byte by byte, so multibyte letters are not
// folded as letters.
std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string acceptedValues(const ParamRecord& param)
{
    const PF_ParamDef& d = param.def;
    switch (d.param_type) {
    case PF_Param_SLIDER: {
        std::string range = numberRange(d.u.sd.valid_min, d.u.sd.valid_max, false);
        return "a whole number" + (range.empty() ? "" : " " + range);
    }
    case PF_Param_FIX_SLIDER: {
        // Fixed-point fields hold the value times 65536: 98304 stands for 1.5. They are divided as
        // doubles so that the fraction survives.
        std::string range = numberRange(d.u.fd.valid_min / 65536.0, d.u.fd.valid_max / 65536.0, isPercent(param));
        return "a number" + (range.empty() ? "" : " " + range);
    }
    case PF_Param_FLOAT_SLIDER: {
        std::string range = numberRange(d.u.fs_d.valid_min, d.u.fs_d.valid_max, isPercent(param));
        return "a number" + (range.empty() ? "" : " " + range);
    }
    case PF_Param_ANGLE: {
        std::string range = numberRange(d.u.ad.valid_min / 65536.0, d.u.ad.valid_max / 65536.0, false);
        return "an angle in degrees" + (range.empty() ? "" : " " + range);
    }
    case PF_Param_CHECKBOX: return "on or off";
    case PF_Param_COLOR: return "a colour #RRGGBB";
    case PF_Param_POINT: return "a point x,y in pixels";
    case PF_Param_POINT_3D: return "a point x,y,z in pixels";
    case PF_Param_POPUP:
        // Choices are numbered from 1 for the user, while the texts are stored from 0.
        return "a choice 1 to " + std::to_string(offeredChoices(param)) + " or one of: " + offeredList(param, ", ");
    case PF_Param_LAYER: return "a layer, set with --layer NAME=FILE|self|none";
    default: return "no value (it holds none)";
    }
}

std::string formatDefault(const ParamRecord& param)
{
    const PF_ParamDef& d = param.def;
    switch (d.param_type) {
    case PF_Param_SLIDER: return std::to_string(d.u.sd.dephault);
    case PF_Param_FIX_SLIDER: return formatNumber(d.u.fd.dephault / 65536.0);
    case PF_Param_FLOAT_SLIDER: return formatNumber(d.u.fs_d.dephault);
    case PF_Param_ANGLE: return formatNumber(d.u.ad.dephault / 65536.0);
    case PF_Param_CHECKBOX: return d.u.bd.dephault ? "on" : "off";
    case PF_Param_COLOR: return hexColour(d.u.cd.dephault);
    case PF_Param_POINT:
        // The stored defaults are fixed-point percentages of the layer, so 3276800 prints as
        // "50%". This differs from the pixels acceptedValues asks for.
        return formatNumber(d.u.td.x_dephault / 65536.0) + "%," + formatNumber(d.u.td.y_dephault / 65536.0) + "% of the layer";
    case PF_Param_POINT_3D:
        // The 3D defaults are used without the division by 65536 that the 2D point needs.
        return formatNumber(d.u.point3d_d.x_dephault) + "%," + formatNumber(d.u.point3d_d.y_dephault) + "%,"
               + formatNumber(d.u.point3d_d.z_dephault) + "% of the layer";
    case PF_Param_POPUP: {
        const int choice = d.u.pd.dephault;
        std::string text = std::to_string(choice);
        // A default outside the list, 0 included, prints as a bare number; without this test
        // choice - 1 would index past the texts.
        if (choice >= 1 && choice <= static_cast<int>(param.choices.size()))
            text += " \"" + param.choices[static_cast<size_t>(choice - 1)] + "\"";
        return text;
    }
    case PF_Param_LAYER: return d.u.ld.dephault == PF_LayerDefault_MYSELF ? "self" : "none";
    default: return "-";
    }
}

// Valid limits come first and the slider's own limits after them. Types with no range to show give
// "-", so the field in the listing is not left blank.
std::string formatRange(const ParamRecord& param)
{
    const PF_ParamDef& d = param.def;
    const std::string percent = isPercent(param) ? " percent" : "";
    switch (d.param_type) {
    case PF_Param_SLIDER:
        return std::to_string(d.u.sd.valid_min) + ".." + std::to_string(d.u.sd.valid_max) + " slider "
               + std::to_string(d.u.sd.slider_min) + ".." + std::to_string(d.u.sd.slider_max);
    case PF_Param_FIX_SLIDER:
        return formatNumber(d.u.fd.valid_min / 65536.0) + ".." + formatNumber(d.u.fd.valid_max / 65536.0) + " slider "
               + formatNumber(d.u.fd.slider_min / 65536.0) + ".." + formatNumber(d.u.fd.slider_max / 65536.0)
               + " precision " + std::to_string(d.u.fd.precision) + percent;
    case PF_Param_FLOAT_SLIDER:
        return formatNumber(d.u.fs_d.valid_min) + ".." + formatNumber(d.u.fs_d.valid_max) + " slider "
               + formatNumber(d.u.fs_d.slider_min) + ".." + formatNumber(d.u.fs_d.slider_max) + " precision "
               + std::to_string(d.u.fs_d.precision) + percent;
    case PF_Param_ANGLE:
        // Equal or reversed limits mean an angle without bounds, the same reading as in
        // numberRange.
        if (d.u.ad.valid_min < d.u.ad.valid_max)
            return formatNumber(d.u.ad.valid_min / 65536.0) + ".." + formatNumber(d.u.ad.valid_max / 65536.0) + " degrees";
        return "degrees";
    case PF_Param_POPUP:
        return "1.." + std::to_string(offeredChoices(param)) + " \"" + param.text + "\"";
    default:
        return "-";
    }
}

std::string formatParamLine(const ParamRecord& param)
{
    const PF_ParamDef& d = param.def;
    char flags[64];
    // The cast matches %X, which takes an unsigned value; a set top bit then prints as a plain hex
    // digit.
    std::snprintf(flags, sizeof(flags), "flags=0x%X", static_cast<unsigned>(d.flags));
    std::string line = std::to_string(param.index) + "  id=" + std::to_string(d.uu.id) + "  "
                       + paramTypeName(d.param_type) + "  "
                       + (param.index == 0 ? std::string("(input layer)") : "\"" + param.name() + "\"")
                       + "  default=" + formatDefault(param) + "  range=" + formatRange(param) + "  " + flags;
    // The interface fields appear only when set, which keeps ordinary lines short. The size is
    // shown if either side is nonzero, so "0x40" is possible.
    if (d.ui_flags) {
        char ui[32];
        std::snprintf(ui, sizeof(ui), "  ui_flags=0x%X", static_cast<unsigned>(d.ui_flags));
        line += ui;
    }
    if (d.ui_width || d.ui_height)
        line += "  ui_size=" + std::to_string(d.ui_width) + "x" + std::to_string(d.ui_height);
    return line;
}

// Returns the index, or -1 with `error` filled in; on success `error` is left as it was. It relies
// on each record standing in `params` at its own index, since indices found here are used to look
// records up again.
int findParam(const std::vector<ParamRecord>& params, const std::string& key, std::string& error)
{
    const int count = static_cast<int>(params.size());
    if (!key.empty() && key[0] == '#') {
        char* end = nullptr;
        long index = std::strtol(key.c_str() + 1, &end, 10);
        // "#3" gives 3 when there are more than three parameters. "#" alone has no digits, "#3x"
        // leaves text behind, and a number too large for long comes back as LONG_MAX and fails the
        // bound. "#0" is allowed here, though lookup by name skips the input layer.
        if (key.size() > 1 && *end == '\0' && index >= 0 && index < count)
            return static_cast<int>(index);
        error = "no parameter " + key + "; indices run from #0 to #" + std::to_string(count - 1);
        return -1;
    }
    std::string group, name = key;
    // The last slash divides the key: "Edge/Blur" looks for Blur in group Edge, and "A/B/Blur" for
    // Blur in a group named "A/B".
    size_t slash = key.rfind('/');
    if (slash != std::string::npos) {
        group = key.substr(0, slash);
        name = key.substr(slash + 1);
    }
    // A key without a slash accepts a parameter from whatever group. With one, a parameter outside
    // a group cannot match.
    auto groupMatches = [&](const ParamRecord& p, bool exact) {
        if (slash == std::string::npos)
            return true;
        if (p.group < 0 || p.group >= count)
            return false;
        const std::string g = params[static_cast<size_t>(p.group)].name();
        return exact ? g == group : lower(g) == lower(group);
    };
    // The exact pass goes first so that case can settle a choice: with both "Blur" and "blur"
    // present, the key "Blur" finds one, while "BLUR" reaches the second pass and is ambiguous.
    for (bool exact : {true, false}) {
        std::vector<int> matches;
        for (const ParamRecord& p : params) {
            if (p.index == 0 || p.name().empty())
                continue;
            const bool same = exact ? p.name() == name : lower(p.name()) == lower(name);
            if (same && groupMatches(p, exact))
                matches.push_back(p.index);
        }
        if (matches.size() == 1)
            return matches[0];
        // Several matches end the search at once; the looser pass would find at least the same
        // ones again.
        if (matches.size() > 1) {
            error = "parameter \"" + key + "\" is ambiguous: use one of";
            for (int i : matches) {
                const ParamRecord& p = params[static_cast<size_t>(i)];
                error += " #" + std::to_string(i);
                if (p.group >= 0)
                    error += " (\"" + params[static_cast<size_t>(p.group)].name() + "/" + p.name() + "\")";
            }
            return -1;
        }
    }
    error = "no parameter \"" + key + "\"; accepted:";
    bool first = true;
    for (const ParamRecord& p : params) {
        if (p.index == 0 || p.name().empty() || !hasValue(p.def.param_type))
            continue;
        // A repeated name is listed with its group, the form that finds it.
        int sameName = 0;
        // The count includes the parameter itself, so a name is repeated from 2 upward. Letter
        // case counts here, and a repeated name with no usable group is shown by its #index.
        for (const ParamRecord& other : params)
            sameName += other.index != 0 && other.name() == p.name();
        std::string shown = p.name();
        if (sameName > 1 && p.group >= 0 && p.group < count)
            shown = params[static_cast<size_t>(p.group)].name() + "/" + shown;
        else if (sameName > 1)
            shown = "#" + std::to_string(p.index);
        error += (first ? " \"" : ", \"") + shown + "\"";
        first = false;
    }
    // `first` is still true when no parameter had both a name and a value to offer.
    if (first)
        error += " none";
    error += ", or #index";
    return -1;
}

} // namespace TamrelHost
