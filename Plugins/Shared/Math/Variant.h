#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "TamrelNamespace.h"
#include "Math/Affine.h"
#include "Math/Color.h"
#include "Math/Quaternion.h"
#include "Math/Vec2.h"
#include "Math/Vec3.h"
#include "Math/Vec4.h"

TAMREL_BEGIN_NAMESPACE

// Kind tag of a Variant, one bit per kind.
enum class VariantType : std::uint32_t {
    Null = 0,
    Bool = 1,
    Float = 2,
    Double = 4,
    Int = 8,
    UInt = 16,
    Int64 = 32,
    UInt64 = 64,
    String = 128,
    Vec2 = 256,
    Vec3 = 512,
    Vec4 = 1024,
    Quaternion = 2048,
    Color = 4096,
    Affine = 8192
};

// A tagged value: a boolean, one of six numeric kinds, a string or one of the
// math value types. The value lives in a std::variant so that copies and
// destruction are always those of the held kind; strings are kept in their
// own field, empty for every other kind.
class Variant {
public:
    Variant(); // Null
    Variant(bool value);
    Variant(float value);
    Variant(double value);
    Variant(int value);
    Variant(unsigned int value);
    Variant(long long value);
    Variant(unsigned long long value);
    Variant(const char* text); // null reads as the empty string
    Variant(const std::string& text);
    Variant(const Vec2& value);
    Variant(const Vec3& value);
    Variant(const Vec4& value);
    Variant(const Quaternion& value);
    Variant(const Color& value);
    Variant(const Affine& value);

    // Different tags are never equal, and a Null variant equals nothing,
    // itself included.
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const;

    VariantType type() const { return mType; }
    bool isNull() const;
    bool isBool() const;
    bool isInt() const;
    bool isUInt() const;
    bool isInt64() const;
    bool isUInt64() const;
    bool isFloat() const;
    bool isDouble() const;
    bool isString() const;
    bool isVec2() const;
    bool isVec3() const;
    bool isVec4() const;
    bool isQuaternion() const;
    bool isColor() const;
    bool isAffine() const;
    bool isNumber() const;  // Bool and the six numeric kinds
    bool isInteger() const; // Int, UInt, Int64, UInt64

    // Numeric getters convert from any numeric kind (floating values truncate
    // toward zero); other kinds read as 0.
    bool getBool() const;
    std::int32_t getInt() const;
    std::uint32_t getUInt() const;
    std::int64_t getInt64() const;
    std::uint64_t getUInt64() const;
    float getFloat() const;
    double getDouble() const;
    std::string getString() const; // the text, whatever the kind
    // A default value unless the variant holds that kind.
    Vec2 getVec2() const;
    Vec3 getVec3() const;
    Vec4 getVec4() const;
    Quaternion getQuaternion() const;
    Color getColor() const;
    Affine getAffine() const;

private:
    using Value = std::variant<std::monostate, bool, float, double, std::int32_t, std::uint32_t,
                               std::int64_t, std::uint64_t, Vec2, Vec3, Vec4, Quaternion, Color,
                               Affine>;

    template <typename T>
    T valueOr(const T& fallback) const;

    Value mValue;
    std::string mText;
    VariantType mType = VariantType::Null;
};

TAMREL_END_NAMESPACE
