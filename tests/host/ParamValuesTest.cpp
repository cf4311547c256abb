// Values typed by the user, per parameter type, and lookup by name.
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "CommaDecimalLocale.h"
#include "TamrelHost/DecimalNumber.h"
#include "TamrelHost/ParamValues.h"

using namespace TamrelHost;

namespace {

// Builds the definition the record makers below start from. All but type and name is zero, so each
// maker sets just what its tests rely on, and any range, default, id or flag it leaves alone reads
// as 0.
PF_ParamDef named(PF_ParamType type, const char* name)
{
    PF_ParamDef def;
    // The name copy depends on this: it writes at most one byte less than the array holds, so the
    // last byte stays zero and an overlong name is cut but still terminated.
    std::memset(&def, 0, sizeof(def));
    def.param_type = type;
    std::strncpy(def.name, name, sizeof(def.name) - 1);
    return def;
}

// The range takes in negative numbers and is uneven around 0, so the rows for -5 (the lower limit
// itself) and 61 (one past the upper) test each end separately.
ParamRecord slider()
{
    PF_ParamDef def = named(PF_Param_SLIDER, "Count");
    def.u.sd.valid_min = -5;
    def.u.sd.valid_max = 60;
    def.u.sd.dephault = 8;
    return makeParamRecord(1, def, -1);
}

// Values and limits are 16.16 fixed point, so 100 << 16 stands for 100 and a typed 12.5 is held as
// 819200. The percent flag goes with the "(percent)" expected in the refusal message.
ParamRecord fixedPercent()
{
    PF_ParamDef def = named(PF_Param_FIX_SLIDER, "Progress");
    def.u.fd.valid_min = 0;
    def.u.fd.valid_max = 100 << 16;
    def.u.fd.dephault = 0;
    def.u.fd.display_flags = PF_ValueDisplayFlag_PERCENT;
    return makeParamRecord(1, def, -1);
}

// The limits are single-precision constants. 0.1f is slightly more than 0.1, so a typed "0.1" is
// below the limit when both are compared as doubles; the table still expects it to be accepted,
// and kept as the double 0.1.
ParamRecord floatSlider()
{
    PF_ParamDef def = named(PF_Param_FLOAT_SLIDER, "Gamma");
    def.u.fs_d.valid_min = 0.1f;
    def.u.fs_d.valid_max = 10.0f;
    def.u.fs_d.dephault = 2.2f;
    return makeParamRecord(1, def, -1);
}

ParamRecord angle()
{
    return makeParamRecord(1, named(PF_Param_ANGLE, "Angle"), -1);
}

ParamRecord checkbox()
{
    return makeParamRecord(1, named(PF_Param_CHECKBOX, "Invert"), -1);
}

ParamRecord colour()
{
    return makeParamRecord(1, named(PF_Param_COLOR, "Key Color"), -1);
}

// The defaults are percentages of the layer in 16.16, not pixels: on a 640 x 360 layer they come
// to (320, 90). A typed value, in contrast, is in pixels.
ParamRecord point()
{
    PF_ParamDef def = named(PF_Param_POINT, "Center");
    def.u.td.x_dephault = 50 << 16;
    def.u.td.y_dephault = 25 << 16;
    return makeParamRecord(1, def, -1);
}

ParamRecord point3d()
{
    return makeParamRecord(1, named(PF_Param_POINT_3D, "Position"), -1);
}

// Choices count from 1, so "4x4" is value 2. The text names more choices than num_choices offers,
// which lets the tests tell a choice that is named from one that may be picked.
ParamRecord popup()
{
    PF_ParamDef def = named(PF_Param_POPUP, "Look Up Type");
    def.u.pd.num_choices = 2;       // the third choice is not offered
    def.u.pd.dephault = 1;
    def.u.pd.u.namesptr = "8x8|4x4|2x2";
    return makeParamRecord(1, def, -1);
}

// One row of the table. The record comes from a function and not from a shared object, so no row
// sees a value that an earlier one set. A refused row has no value to check and leaves the last
// member null.
struct Case {
    const char* what;
    ParamRecord (*make)();
    const char* text;
    bool accepted;
    // Checks the value when accepted.
    bool (*check)(const PF_ParamDef&);
};

// Expected fixed-point values are written as shifts: 25 << 15 is 12.5 and 21 << 15 is 10.5 in
// 16.16. Negative ones negate the shifted number, as in -(90 << 16) - (1 << 15) for -90.5, because
// shifting a negative number left was undefined before C++20.
const Case kCases[] = {
    {"slider in range", slider, "42", true, [](const PF_ParamDef& v) { return v.u.sd.value == 42; }},
    {"slider negative", slider, "-5", true, [](const PF_ParamDef& v) { return v.u.sd.value == -5; }},
    {"slider above range", slider, "61", false, nullptr},
    {"slider fraction", slider, "3.5", false, nullptr},
    {"slider text", slider, "lots", false, nullptr},
    {"fixed percent as shown", fixedPercent, "50", true, [](const PF_ParamDef& v) { return v.u.fd.value == 50 << 16; }},
    {"fixed percent with sign", fixedPercent, "12.5%", true,
     [](const PF_ParamDef& v) { return v.u.fd.value == (25 << 15); }},
    {"fixed above range", fixedPercent, "100.5", false, nullptr},
    {"float at single-precision limit", floatSlider, "0.1", true,
     [](const PF_ParamDef& v) { return v.u.fs_d.value == 0.1; }},
    {"float in range", floatSlider, "3.75", true, [](const PF_ParamDef& v) { return v.u.fs_d.value == 3.75; }},
    {"float below range", floatSlider, "0.05", false, nullptr},
    {"float not finite", floatSlider, "nan", false, nullptr},
    {"angle degrees", angle, "-90.5", true,
     [](const PF_ParamDef& v) { return v.u.ad.value == -(90 << 16) - (1 << 15); }},
    {"angle with unit", angle, "30deg", true, [](const PF_ParamDef& v) { return v.u.ad.value == 30 << 16; }},
    {"checkbox on", checkbox, "on", true, [](const PF_ParamDef& v) { return v.u.bd.value == 1; }},
    {"checkbox OFF", checkbox, "OFF", true, [](const PF_ParamDef& v) { return v.u.bd.value == 0; }},
    {"checkbox maybe", checkbox, "maybe", false, nullptr},
    {"colour", colour, "#FF0080", true,
     [](const PF_ParamDef& v) {
         // The digits are read as red, green, blue, with 80 hexadecimal giving 128. Alpha is not
         // typed and is expected to be full.
         return v.u.cd.value.alpha == 255 && v.u.cd.value.red == 255 && v.u.cd.value.green == 0
                && v.u.cd.value.blue == 128;
     }},
    {"colour short", colour, "#F08", false, nullptr},
    {"colour not hex", colour, "#GG0000", false, nullptr},
    {"point pixels", point, "10.5,-20", true,
     [](const PF_ParamDef& v) { return v.u.td.x_value == (21 << 15) && v.u.td.y_value == -(20 << 16); }},
    {"point one number", point, "10", false, nullptr},
    {"point three numbers", point, "1,2,3", false, nullptr},
    {"point 3D", point3d, "1,2.5,-3", true,
     [](const PF_ParamDef& v) {
         // These coordinates are plain floating-point numbers, so they are compared without the
         // 16.16 scaling that the 2D point needs.
         return v.u.point3d_d.x_value == 1 && v.u.point3d_d.y_value == 2.5 && v.u.point3d_d.z_value == -3;
     }},
    {"popup by number", popup, "2", true, [](const PF_ParamDef& v) { return v.u.pd.value == 2; }},
    {"popup by text", popup, "4x4", true, [](const PF_ParamDef& v) { return v.u.pd.value == 2; }},
    {"popup by text, any case", popup, "8X8", true, [](const PF_ParamDef& v) { return v.u.pd.value == 1; }},
    {"popup choice not offered", popup, "2x2", false, nullptr},
    {"popup number not offered", popup, "3", false, nullptr},
    {"popup zero", popup, "0", false, nullptr},
};

} // namespace

TEST(ParamValues, TableOfTypedValues)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ParamRecord record = c.make();
        // Taken before the call, so that a refusal can be shown to have left the whole definition
        // as it was, not just the member holding the value.
        const PF_ParamDef before = record.value;
        std::string error;
        const bool accepted = applyParamValue(record, c.text, error);
        EXPECT_EQ(accepted, c.accepted) << error;
        if (accepted) {
            EXPECT_TRUE(c.check(record.value));
        } else {
            // One line naming the parameter and what it accepts; value kept.
            EXPECT_NE(error.find(record.name()), std::string::npos) << error;
            EXPECT_NE(error.find("accepts"), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos);
            EXPECT_EQ(std::memcmp(&before, &record.value, sizeof(before)), 0);
        }
    }
}

// Numbers are read as decimals only; a refused number says what was wrong
// with it, a number out of range only what is accepted.
TEST(ParamValues, NumbersAreDecimalAndRefusalsSayWhy)
{
    struct NumberCase {
        ParamRecord (*make)();
        const char* text;
        double value;        // accepted: the value read, in the user's units
        const char* reason;  // refused: the end of the message
    };
    // This and the next text begin with the quote that closes the typed text in the message, so a
    // match also shows that the reason follows it directly. For the slider's "61" the expected end
    // is the quoted text itself: nothing may come after it.
    const char* const notDecimal = "\": only decimal numbers are read";
    // Covers two cases: 1e-320 fits a double only as a subnormal of reduced precision, and -1e-400
    // would round to zero. Both are to be refused, not quietly taken as 0.
    const char* const tiny = "\": it is too close to 0 to be held as a number (write 0)";
    const NumberCase cases[] = {
        {slider, "0x10", 0, notDecimal},
        {slider, "1e1", 10, nullptr},
        {slider, " +7 ", 7, nullptr},
        {slider, "61", 0, "\"61\""},
        {floatSlider, "0x1p2", 0, notDecimal},
        {floatSlider, "inf", 0, notDecimal},
        {floatSlider, "nan", 0, notDecimal},
        {floatSlider, "1e400", 0, "\": it is too large to be held as a number"},
        {floatSlider, "1e-320", 0, tiny},
        {floatSlider, "-1e-400", 0, tiny},
        {floatSlider, "2.", 2, nullptr},
        {floatSlider, ".5", 0.5, nullptr},
        {floatSlider, "5E-1", 0.5, nullptr},
        {floatSlider, "1e", 0, notDecimal},
        {floatSlider, ".", 0, notDecimal},
        {fixedPercent, "0x10%", 0, notDecimal},
        {fixedPercent, "12.5%", 12.5, nullptr},
        {angle, "0x10deg", 0, notDecimal},
        {angle, "-1.5e1deg", -15, nullptr},
    };
    for (const NumberCase& c : cases) {
        ParamRecord record = c.make();
        SCOPED_TRACE(record.name() + " = \"" + c.text + "\"");
        std::string error;
        const bool accepted = applyParamValue(record, c.text, error);
        EXPECT_EQ(accepted, c.reason == nullptr) << error;
        if (accepted) {
            const PF_ParamDef& v = record.value;
            // Brings each type back to the user's units: a fixed 819200 / 65536 gives 12.5. The
            // last branch takes whatever is left to be an angle, so a row of another type needs a
            // branch of its own here.
            const double read = record.def.param_type == PF_Param_SLIDER        ? v.u.sd.value
                                : record.def.param_type == PF_Param_FLOAT_SLIDER ? v.u.fs_d.value
                                : record.def.param_type == PF_Param_FIX_SLIDER   ? v.u.fd.value / 65536.0
                                                                                 : v.u.ad.value / 65536.0;
            // An exact comparison works because the accepted numbers in the table, such as 12.5
            // and 0.5, have exact binary forms.
            EXPECT_EQ(read, c.value);
        } else if (c.reason) {
            const std::string reason = c.reason;
            // Must come before the subtraction below: with a message shorter than the reason the
            // unsigned difference would wrap, and substr would throw instead of reporting a failed
            // check.
            ASSERT_GE(error.size(), reason.size()) << error;
            EXPECT_EQ(error.substr(error.size() - reason.size()), reason) << error;
        }
    }
}

// A program embedding the host under a decimal-comma locale still reads and
// writes numbers with a point, as the user types them.
TEST(ParamValues, NumbersKeepTheirPointUnderADecimalCommaLocale)
{
    const HostTest::CommaDecimalLocale locale;
    ASSERT_EQ(locale.problem(), "");
    // Proves the locale is in force: strtod stops at the point and gives 1. If it gave 1.5, the
    // checks below would pass without showing anything.
    ASSERT_EQ(std::strtod("1.5", nullptr), 1.0) << "the C library reads with the locale's comma";

    struct Read { const char* text; double value; };
    const Read reads[] = {{"1.5", 1.5}, {"0.25", 0.25}, {"-2.75e1", -27.5}, {"+.5", 0.5}, {"1234.5", 1234.5}};
    for (const Read& r : reads) {
        SCOPED_TRACE(r.text);
        double value = 0;
        std::string why;
        EXPECT_TRUE(parseDecimal(r.text, value, why)) << why;
        EXPECT_EQ(value, r.value);
    }
    double value = 0;
    std::string why;
    // The locale's own way of writing the number is refused too, so what is accepted does not
    // change with the locale.
    EXPECT_FALSE(parseDecimal("1,5", value, why));

    ParamRecord gamma = floatSlider();
    std::string error;
    ASSERT_TRUE(applyParamValue(gamma, "0.25", error)) << error;
    EXPECT_EQ(gamma.value.u.fs_d.value, 0.25);
    // The default was set from 2.2f, which widened to double is about 2.20000005. The text must
    // show neither those extra digits nor the locale's comma.
    EXPECT_EQ(formatDefault(gamma), "2.2");
    EXPECT_FALSE(applyParamValue(gamma, "20", error));
    EXPECT_NE(error.find("from 0.1 to 10"), std::string::npos) << error;
}

TEST(ParamValues, AcceptedValuesListPopupChoicesAndRanges)
{
    std::string error;
    ParamRecord record = popup();
    EXPECT_FALSE(applyParamValue(record, "big", error));
    EXPECT_NE(error.find("8x8, 4x4"), std::string::npos) << error;
    // The third text is in the popup's string but beyond num_choices, so the message must not
    // suggest it.
    EXPECT_EQ(error.find("2x2"), std::string::npos) << error;
    ParamRecord percent = fixedPercent();
    EXPECT_FALSE(applyParamValue(percent, "200", error));
    EXPECT_NE(error.find("from 0 to 100 (percent)"), std::string::npos) << error;
}

TEST(ParamValues, PointsComeInThePixelsOfTheDownsampledWorld)
{
    // Each axis by its own factor, the default as a set value.
    ParamRecord p = point();
    // The percentages are resolved first and then scaled by each axis's fraction: 50% of 640 is
    // 320, times 1/2 is 160; 25% of 360 is 90, times 1/3 is 30.
    PF_ParamDef resolved = resolvedValue(p, 640, 360, {1, 2}, {1, 3});
    EXPECT_EQ(resolved.u.td.x_value, 160 << 16);
    EXPECT_EQ(resolved.u.td.y_value, 30 << 16);
    std::string error;
    ASSERT_TRUE(applyParamValue(p, "300,-45", error)) << error;
    // A typed point is already in pixels, so only the fractions apply: 300 x 1/4 is 75 and -45 x
    // 2/3 is -30.
    resolved = resolvedValue(p, 640, 360, {1, 4}, {2, 3});
    EXPECT_EQ(resolved.u.td.x_value, 75 << 16);
    EXPECT_EQ(resolved.u.td.y_value, -(30 << 16));
    // The record keeps the full-resolution value.
    EXPECT_EQ(p.value.u.td.x_value, 300 << 16);
    resolved = resolvedValue(p, 640, 360, {1, 1}, {1, 1});
    EXPECT_EQ(resolved.u.td.x_value, 300 << 16);
}

TEST(ParamValues, DefaultsFollowTheHostRules)
{
    ParamRecord p = point();
    // Percent of the layer, resolved against its size; a set value stays.
    PF_ParamDef resolved = resolvedValue(p, 640, 360);
    EXPECT_EQ(resolved.u.td.x_value, 320 << 16);
    EXPECT_EQ(resolved.u.td.y_value, 90 << 16);
    std::string error;
    ASSERT_TRUE(applyParamValue(p, "3,4", error));
    // Same layer size as above, yet the 3 stays 3: once a value has been typed it is no longer
    // taken as a percentage.
    resolved = resolvedValue(p, 640, 360);
    EXPECT_EQ(resolved.u.td.x_value, 3 << 16);

    ParamRecord s = slider();
    EXPECT_EQ(s.value.u.sd.value, 8);
    ParamRecord f = floatSlider();
    // The default is the widened single-precision number, so comparing with a plain 2.2 would
    // fail.
    EXPECT_EQ(f.value.u.fs_d.value, double(2.2f));
    ParamRecord m = popup();
    EXPECT_EQ(m.value.u.pd.value, 1);
    // The popup's text pointer handed out is the host's own copy.
    EXPECT_STREQ(resolvedValue(m, 1, 1).u.pd.u.namesptr, "8x8|4x4|2x2");
    // The record keeps all three texts, though just two may be chosen; the limit comes from
    // num_choices, not from the length of this list.
    EXPECT_EQ(m.choices.size(), 3u);
}

// The last argument of makeParamRecord is the index of the enclosing group's start, or -1 outside
// any group. Two parameters share the name "R Channel" in different groups, so the name alone
// cannot settle which is meant.
TEST(ParamValues, FindByNameIndexAndGroup)
{
    std::vector<ParamRecord> params;
    // Takes position 0, so that each later record's position in the vector equals the index it was
    // made with.
    params.push_back(makeInputLayerRecord());
    params.push_back(makeParamRecord(1, named(PF_Param_GROUP_START, "Channel Scale"), -1));
    params.push_back(makeParamRecord(2, named(PF_Param_FLOAT_SLIDER, "R Channel"), 1));
    params.push_back(makeParamRecord(3, named(PF_Param_GROUP_END, ""), 1));
    params.push_back(makeParamRecord(4, named(PF_Param_GROUP_START, "Channel Lightness"), -1));
    params.push_back(makeParamRecord(5, named(PF_Param_FLOAT_SLIDER, "R Channel"), 4));
    params.push_back(makeParamRecord(6, named(PF_Param_GROUP_END, ""), 4));
    params.push_back(makeParamRecord(7, named(PF_Param_COLOR, "Key Color"), -1));

    std::string error;
    EXPECT_EQ(findParam(params, "Key Color", error), 7);
    EXPECT_EQ(findParam(params, "key color", error), 7);
    EXPECT_EQ(findParam(params, "#5", error), 5);
    EXPECT_EQ(findParam(params, "Channel Lightness/R Channel", error), 5);
    // A name that fits two parameters is refused rather than settled by the first match, and the
    // message gives the numbers that tell them apart.
    EXPECT_EQ(findParam(params, "R Channel", error), -1);
    EXPECT_NE(error.find("#2"), std::string::npos) << error;
    EXPECT_NE(error.find("#5"), std::string::npos) << error;
    // The records run from 0 to 7, so this is the first index past the end.
    EXPECT_EQ(findParam(params, "#8", error), -1);
    EXPECT_EQ(findParam(params, "Nope", error), -1);
    EXPECT_NE(error.find("\"Key Color\""), std::string::npos) << error;
    EXPECT_NE(error.find("\"Channel Lightness/R Channel\""), std::string::npos) << error;
    // The closing quote in the searched text matters: the group's name may still appear as the
    // front part of "Channel Scale/R Channel".
    EXPECT_EQ(error.find("\"Channel Scale\""), std::string::npos) << error;   // groups hold no value
}

TEST(ParamValues, ListingLineShowsIndexIdTypeNameDefaultRangeFlags)
{
    PF_ParamDef def = named(PF_Param_FLOAT_SLIDER, "Similarity");
    def.uu.id = 2;
    def.u.fs_d.valid_max = 1000;
    def.u.fs_d.slider_max = 1000;
    def.u.fs_d.dephault = 80;
    def.flags = 0x46;
    // The lower limits and the precision were never set, so the zeros in the expected line come
    // from the cleared definition.
    const std::string line = formatParamLine(makeParamRecord(2, def, -1));
    EXPECT_EQ(line, "2  id=2  FLOAT_SLIDER  \"Similarity\"  default=80  range=0..1000 slider 0..1000 precision 0  "
                    "flags=0x46");
}
