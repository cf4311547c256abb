/*
 * Checks that Variant keeps the kind and value it was given, compares and converts them, and
 * copies them independently. Numeric kinds convert into each other, while a getter for an
 * unrelated kind returns a default value rather than failing. The tests share no state, but the
 * last one reassigns a single variant in steps that build on each other.
 */
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Math/Variant.h"

using namespace Tamrel::UnitTest;

namespace {

TEST(Variant, TagsAndKindTests)
{
    struct Case { const char* name; Variant v; std::uint32_t tag; bool number; bool integer; };
    // Each kind is one bit and null is 0. A bool counts as a number but not as an integer.
    const Case cases[] = {
        {"null", Variant(), 0, false, false},
        {"bool", Variant(true), 1, true, false},
        {"float", Variant(1.5f), 2, true, false},
        {"double", Variant(1.5), 4, true, false},
        {"int", Variant(7), 8, true, true},
        {"uint", Variant(7u), 16, true, true},
        {"int64", Variant(7LL), 32, true, true},
        {"uint64", Variant(7ULL), 64, true, true},
        {"c string", Variant("abc"), 128, false, false},
        {"string", Variant(std::string("abc")), 128, false, false},
        {"vec2", Variant(Vec2(1, 2)), 256, false, false},
        {"vec3", Variant(Vec3(1, 2, 3)), 512, false, false},
        {"vec4", Variant(Vec4(1, 2, 3, 4)), 1024, false, false},
        {"quaternion", Variant(Quaternion()), 2048, false, false},
        {"color", Variant(Color()), 4096, false, false},
        {"affine", Variant(Affine()), 8192, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<std::uint32_t>(c.v.type()), c.tag);
        EXPECT_EQ(c.v.isNumber(), c.number);
        EXPECT_EQ(c.v.isInteger(), c.integer);
        // Listed in tag order, because the loop derives the tag from the index: k = 4 is isInt,
        // and 1 << 3 = 8. One predicate holds per row.
        const bool kinds[] = {c.v.isNull(), c.v.isBool(), c.v.isFloat(), c.v.isDouble(), c.v.isInt(),
                              c.v.isUInt(), c.v.isInt64(), c.v.isUInt64(), c.v.isString(), c.v.isVec2(),
                              c.v.isVec3(), c.v.isVec4(), c.v.isQuaternion(), c.v.isColor(), c.v.isAffine()};
        for (int k = 0; k < 15; ++k) {
            const std::uint32_t kindTag = k == 0 ? 0u : (1u << (k - 1));
            EXPECT_EQ(kinds[k], kindTag == c.tag) << "kind " << k;
        }
    }
}

TEST(Variant, Equality)
{
    struct Case { const char* name; Variant a, b; bool equal; };
    // Both tags must match, so 2.5 and 2.5f differ though the numbers are equal. Floats one step
    // apart differ, while doubles get a tolerance of 1e-15. The two colours with a negative
    // component count as equal despite different numbers.
    const Case cases[] = {
        {"double", Variant(2.5), Variant(2.5), true},
        {"double vs float tag", Variant(2.5), Variant(2.5f), false},
        {"float one ulp apart", Variant(1.0f), Variant(1.0f + 1e-7f), false},
        {"double within 1e-15", Variant(1.0), Variant(1.0 + 4e-16), true},
        {"double beyond 1e-15", Variant(1.0), Variant(1.0 + 4e-15), false},
        {"null", Variant(), Variant(), false},
        {"strings", Variant("abc"), Variant(std::string("abc")), true},
        {"different strings", Variant("abc"), Variant("abd"), false},
        {"int vs uint", Variant(1), Variant(1u), false},
        {"int64", Variant(300000000000LL), Variant(300000000000LL), true},
        {"vec2 tolerance", Variant(Vec2(1, 2)), Variant(Vec2(1, 2 + 1e-13)), true},
        {"nil colours", Variant(Color(-1, 0, 0, 1)), Variant(Color(0, -2, 0, 1)), true},
        {"affine", Variant(Affine()), Variant(Affine(false)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    const Variant null;
    EXPECT_FALSE(null == null); // a null variant equals nothing, itself included
}

TEST(Variant, NumericConversions)
{
    EXPECT_EQ(Variant(true).getDouble(), 1.0);
    // Fractions are cut toward zero, so -2.7 gives -2 and not -3.
    EXPECT_EQ(Variant(-2.7).getInt(), -2);
    EXPECT_EQ(Variant(-2.7f).getInt64(), -2);
    // Only the low 32 bits survive: 300000000000 - 69 * 2^32 = 3647256576, which reads as
    // -647710720 when signed.
    EXPECT_EQ(Variant(300000000000LL).getInt(), static_cast<std::int32_t>(300000000000LL & 0xFFFFFFFF));
    EXPECT_EQ(Variant(-1).getUInt(), 0xFFFFFFFFu);
    EXPECT_EQ(Variant(-1).getUInt64(), 0xFFFFFFFFFFFFFFFFull); // sign-extended
    EXPECT_EQ(Variant(0xFFFFFFFFu).getInt64(), 0xFFFFFFFFLL);  // zero-extended
    EXPECT_EQ(Variant(0xFFFFFFFFu).getInt(), -1);
    EXPECT_EQ(Variant(0xFFFFFFFFFFFFFFFFull).getInt64(), -1);
    // A double has 53 significant bits, so 2^64 - 1 rounds to 2^64; likewise 2^24 + 1 below does
    // not fit the 24 bits of a float.
    EXPECT_EQ(Variant(0xFFFFFFFFFFFFFFFFull).getDouble(), 18446744073709551616.0);
    EXPECT_EQ(Variant(2.5).getFloat(), 2.5f);
    EXPECT_EQ(Variant(16777217).getFloat(), 16777216.0f);
    // 1e19 is above the int64 maximum of about 9.22e18, so it must not pass through a signed
    // conversion.
    EXPECT_EQ(Variant(1e19).getUInt64(), 10000000000000000000ull);
    EXPECT_FALSE(Variant(0.5).getBool()); // through getInt
    EXPECT_TRUE(Variant(-3).getBool());
    // Conversions a plain cast would leave undefined stay defined.
    EXPECT_EQ(Variant(std::nan("")).getInt(), 0);
    // Out-of-range values stop at the nearest limit instead of wrapping.
    EXPECT_EQ(Variant(1e300).getInt64(), INT64_MAX);
    EXPECT_EQ(Variant(-1e300).getInt64(), INT64_MIN);
    // Kinds without a numeric reading give defaults.
    EXPECT_EQ(Variant("12").getInt(), 0);
    EXPECT_EQ(Variant().getDouble(), 0.0);
    EXPECT_EQ(Variant(1.5).getVec2(), Vec2());
    EXPECT_EQ(Variant(1.5).getString(), "");
}

TEST(Variant, ValuesSurviveCopiesAndReassignment)
{
    std::vector<Variant> values;
    // 200 characters exceed the inline buffer of common std::string implementations, so the text
    // lives on the heap and a copy must own its own.
    values.emplace_back(std::string(200, 'x'));
    values.emplace_back(Affine(1, 2, 3, 4, 5, 6));
    values.emplace_back(Quaternion(0.1, 0.2, 0.3, 0.9));
    values.emplace_back(Color(0.1, 0.2, 0.3, 0.4));
    values.emplace_back(Vec3(1, 2, 3));
    std::vector<Variant> copies = values; // copy construction
    // Destroying the originals shows that the copies hold nothing borrowed from them.
    values.clear();

    EXPECT_EQ(copies[0].getString(), std::string(200, 'x'));
    EXPECT_TRUE(copies[1].getAffine() == Affine(1, 2, 3, 4, 5, 6));
    EXPECT_TRUE(copies[2].getQuaternion() == Quaternion(0.1, 0.2, 0.3, 0.9));
    EXPECT_TRUE(copies[3].getColor() == Color(0.1, 0.2, 0.3, 0.4));
    EXPECT_EQ(copies[4].getVec3(), Vec3(1, 2, 3));

    Variant v = copies[0];
    v = copies[1]; // string replaced by a value type: the text is cleared
    EXPECT_TRUE(v.isAffine());
    EXPECT_EQ(v.getString(), "");
    v = copies[0];
    EXPECT_EQ(v.getString(), std::string(200, 'x'));
    Variant& alias = v;
    // Both sides are one object, so an assignment that dropped the old text before copying would
    // lose it.
    v = alias; // self-assignment
    EXPECT_TRUE(v == copies[0]);
}

} // namespace
