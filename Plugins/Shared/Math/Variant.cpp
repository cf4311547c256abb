/*
 * Holds one value of several kinds and converts between the numeric ones on reading. Constructors
 * set mType together with the payload, which is mValue for most kinds and mText for strings. The
 * is-methods and the comparison go by mType, while the getters look at what mValue or mText
 * actually holds. Integer getters widen to 64 bits first and then narrow, and a getter asked for
 * an unrelated kind gives a zero or default value instead of failing.
 */
#include "Math/Variant.h"

#include <cmath>
#include <limits>
#include <type_traits>

TAMREL_BEGIN_NAMESPACE

namespace {
// Both limits are powers of two and therefore exact as doubles. The largest int64 value, 2^63 - 1,
// is not, which is why the range checks compare with >= against the power itself.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// Truncation toward zero that stays defined for NaN (0) and for values out of
// range (saturated), where a plain cast would be undefined.
std::int64_t floatingToInt64(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
    if (v <= -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Works in three bands: from 2^64 up it saturates, from 2^63 up it casts directly, and below that
// it goes through the signed conversion. So -1.0 becomes -1 and then 2^64 - 1.
std::uint64_t floatingToUInt64(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= kTwoTo64) return std::numeric_limits<std::uint64_t>::max();
    if (v >= kTwoTo63) return static_cast<std::uint64_t>(v);
    // Negative values wrap as the signed integer kinds do.
    return static_cast<std::uint64_t>(floatingToInt64(v));
}

std::uint32_t typeBits(VariantType type) { return static_cast<std::uint32_t>(type); }

// The held number as 64 bits: integers sign- or zero-extended as their kind
// is signed or not, floating values truncated as by floatingToInt64.
// Everything that is not a number reads as 0.
struct IntegerBits {
    std::uint64_t operator()(bool v) const { return v ? 1u : 0u; }
    std::uint64_t operator()(float v) const { return static_cast<std::uint64_t>(floatingToInt64(v)); }
    std::uint64_t operator()(double v) const { return static_cast<std::uint64_t>(floatingToInt64(v)); }
    // Sign extension keeps negative values intact for every width: -1 becomes 64 one bits, which
    // getInt64 reads as -1 and getUInt as 4294967295.
    std::uint64_t operator()(std::int32_t v) const { return static_cast<std::uint64_t>(static_cast<std::int64_t>(v)); }
    std::uint64_t operator()(std::uint32_t v) const { return v; }
    std::uint64_t operator()(std::int64_t v) const { return static_cast<std::uint64_t>(v); }
    std::uint64_t operator()(std::uint64_t v) const { return v; }
    // Chosen only when no overload above matches exactly. A new numeric alternative in mValue
    // needs its own overload, or it could land here and read as 0.
    template <typename T>
    std::uint64_t operator()(const T&) const { return 0; }
};

// Visitor behind getFloat and getDouble. Large integers are rounded to the target's precision:
// 16777217 read as float gives 16777216.
template <typename Target>
struct FloatingValue {
    template <typename T>
    Target operator()(const T& v) const
    {
        // The compile-time branch is needed because std::visit instantiates this for every
        // alternative, and the cast would not compile for types with no conversion to Target.
        if constexpr (std::is_arithmetic_v<T>) return static_cast<Target>(v); // bool gives 0 or 1
        else return Target(0);
    }
};
} // namespace

Variant::Variant() = default;
// In each constructor the tag must name the alternative stored in mValue, because operator== calls
// std::get by tag and a mismatch would throw.
Variant::Variant(bool value) : mValue(value), mType(VariantType::Bool) {}
Variant::Variant(float value) : mValue(value), mType(VariantType::Float) {}
Variant::Variant(double value) : mValue(value), mType(VariantType::Double) {}
Variant::Variant(int value) : mValue(std::int32_t(value)), mType(VariantType::Int) {}
Variant::Variant(unsigned int value) : mValue(std::uint32_t(value)), mType(VariantType::UInt) {}
// On some platforms std::int64_t is long, not long long. The cast makes the stored type the one
// the visitors and operator== expect.
Variant::Variant(long long value) : mValue(std::int64_t(value)), mType(VariantType::Int64) {}
Variant::Variant(unsigned long long value) : mValue(std::uint64_t(value)), mType(VariantType::UInt64) {}
// A null pointer gives an empty String, not a Null variant; building a std::string from null would
// be undefined.
Variant::Variant(const char* text) : mText(text != nullptr ? text : ""), mType(VariantType::String) {}
Variant::Variant(const std::string& text) : mText(text), mType(VariantType::String) {}
Variant::Variant(const Vec2& value) : mValue(value), mType(VariantType::Vec2) {}
Variant::Variant(const Vec3& value) : mValue(value), mType(VariantType::Vec3) {}
Variant::Variant(const Vec4& value) : mValue(value), mType(VariantType::Vec4) {}
Variant::Variant(const Quaternion& value) : mValue(value), mType(VariantType::Quaternion) {}
Variant::Variant(const Color& value) : mValue(value), mType(VariantType::Color) {}
Variant::Variant(const Affine& value) : mValue(value), mType(VariantType::Affine) {}

// Looks for exactly T and converts nothing, so a Vec3 asked for as Vec2 yields the fallback.
template <typename T>
T Variant::valueOr(const T& fallback) const
{
    const T* held = std::get_if<T>(&mValue);
    return held != nullptr ? *held : fallback;
}

// Kinds must match before values are compared, so Int 1 and Double 1.0 are unequal. That check
// also ensures both sides hold the alternative that std::get asks for.
bool Variant::operator==(const Variant& other) const
{
    if (mType != other.mType) return false;
    switch (mType) {
    case VariantType::Bool:
    case VariantType::Int:
    case VariantType::UInt:
    case VariantType::Int64:
    case VariantType::UInt64:
        return mValue == other.mValue; // exact
    case VariantType::Float:
        // Neighbouring floats near 1 lie about 6e-8 apart, so this tolerance only matters for
        // values very close to zero.
        return std::fabs(static_cast<double>(std::get<float>(mValue)) -
                         static_cast<double>(std::get<float>(other.mValue))) <= 1e-12;
    case VariantType::Double:
        // An absolute tolerance: it covers a few rounding steps near 1, but from 8 upward
        // neighbouring doubles are further apart than this and only identical values match.
        return std::fabs(std::get<double>(mValue) - std::get<double>(other.mValue)) <= 1e-15;
    case VariantType::String:
        return mText == other.mText;
    case VariantType::Vec2:
        return std::get<Vec2>(mValue) == std::get<Vec2>(other.mValue);
    case VariantType::Vec3:
        return std::get<Vec3>(mValue) == std::get<Vec3>(other.mValue);
    case VariantType::Vec4:
        return std::get<Vec4>(mValue) == std::get<Vec4>(other.mValue);
    case VariantType::Quaternion:
        return std::get<Quaternion>(mValue) == std::get<Quaternion>(other.mValue);
    case VariantType::Color:
        return std::get<Color>(mValue) == std::get<Color>(other.mValue);
    case VariantType::Affine:
        return std::get<Affine>(mValue) == std::get<Affine>(other.mValue);
    case VariantType::Null:
        break;
    }
    return false; // Null equals nothing
}

bool Variant::operator!=(const Variant& other) const { return !(*this == other); }

bool Variant::isNull() const { return mType == VariantType::Null; }
bool Variant::isBool() const { return mType == VariantType::Bool; }
bool Variant::isInt() const { return mType == VariantType::Int; }
bool Variant::isUInt() const { return mType == VariantType::UInt; }
bool Variant::isInt64() const { return mType == VariantType::Int64; }
bool Variant::isUInt64() const { return mType == VariantType::UInt64; }
bool Variant::isFloat() const { return mType == VariantType::Float; }
bool Variant::isDouble() const { return mType == VariantType::Double; }
bool Variant::isString() const { return mType == VariantType::String; }
bool Variant::isVec2() const { return mType == VariantType::Vec2; }
bool Variant::isVec3() const { return mType == VariantType::Vec3; }
bool Variant::isVec4() const { return mType == VariantType::Vec4; }
bool Variant::isQuaternion() const { return mType == VariantType::Quaternion; }
bool Variant::isColor() const { return mType == VariantType::Color; }
bool Variant::isAffine() const { return mType == VariantType::Affine; }
// The kind tests read bits of the enumerator value, so renumbering VariantType changes their
// answers. The mask in isInteger is a subset of this one, so every integer is also a number.
bool Variant::isNumber() const { return (typeBits(mType) & 0x7Fu) != 0; }
bool Variant::isInteger() const { return (typeBits(mType) & 0x78u) != 0; }

// Goes through the integer conversion, so 0.5 truncates to 0 and reads as false, while -1 is true.
// A string reads as false whatever its text.
bool Variant::getBool() const { return getInt() != 0; }

// Values beyond 32 bits wrap instead of saturating: a UInt of 3000000000 reads as -1294967296.
std::int32_t Variant::getInt() const
{
    // The low 32 bits, read as signed.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::visit(IntegerBits(), mValue)));
}

std::uint32_t Variant::getUInt() const
{
    return static_cast<std::uint32_t>(std::visit(IntegerBits(), mValue));
}

// An unsigned value of 2^63 or more comes back negative, since the same 64 bits are reinterpreted.
std::int64_t Variant::getInt64() const
{
    return static_cast<std::int64_t>(std::visit(IntegerBits(), mValue));
}

// Floating kinds are taken out before the visit because IntegerBits caps them at the signed
// maximum. A double of 1e19 would read as 9223372036854775807 there, but gives
// 10000000000000000000 here.
std::uint64_t Variant::getUInt64() const
{
    // Floating values at or above 2^63 still fit the unsigned kind.
    if (const float* f = std::get_if<float>(&mValue)) return floatingToUInt64(*f);
    if (const double* d = std::get_if<double>(&mValue)) return floatingToUInt64(*d);
    return std::visit(IntegerBits(), mValue);
}

float Variant::getFloat() const { return std::visit(FloatingValue<float>(), mValue); }
double Variant::getDouble() const { return std::visit(FloatingValue<double>(), mValue); }
// Returns the stored text only; numbers are not formatted into it.
std::string Variant::getString() const { return mText; }
// This and the getters below return a default-constructed value when another kind is held, so
// check the kind first if that default could be mistaken for data.
Vec2 Variant::getVec2() const { return valueOr(Vec2()); }
Vec3 Variant::getVec3() const { return valueOr(Vec3()); }
Vec4 Variant::getVec4() const { return valueOr(Vec4()); }
Quaternion Variant::getQuaternion() const { return valueOr(Quaternion()); }
Color Variant::getColor() const { return valueOr(Color()); }
Affine Variant::getAffine() const { return valueOr(Affine()); }

TAMREL_END_NAMESPACE
