#include "Math/Color.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

TAMREL_BEGIN_NAMESPACE

namespace {
// Channel quotients are single precision, widened to double.
double nibble(std::uint64_t v, int shift)
{
    return static_cast<float>((v >> shift) & 0xF) / 15.0f;
}

double byte(std::uint64_t v, int shift)
{
    return static_cast<float>((v >> shift) & 0xFF) / 255.0f;
}

// channel * 255 truncated toward zero, bounded to 0..255 (NaN gives 0) so
// that it always prints as two hexadecimal digits.
unsigned int hexChannel(double channel)
{
    const double scaled = channel * 255.0;
    if (!(scaled > 0.0)) return 0;
    if (scaled >= 255.0) return 255;
    return static_cast<unsigned int>(scaled);
}

// Parses text as one unsigned 64-bit hexadecimal number the way the standard
// string-to-unsigned conversion does (leading white space, optional sign and
// 0x prefix, stopping at the first non-digit), but reports failure instead
// of throwing.
bool parseHex(const std::string& text, std::uint64_t& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(begin, &end, 16);
    if (end == begin || errno == ERANGE) return false;
    value = parsed;
    return true;
}
} // namespace

Color::Color() = default;

Color::Color(double r_, double g_, double b_, double a_) : mR(r_), mG(g_), mB(b_), mA(a_) {}

Color::Color(const std::string& text)
{
    if (text.empty() || text[0] != '#') return;
    const std::string digits = text.substr(1);
    // The number of characters after '#' (not of digits converted) picks the form.
    const std::size_t count = digits.size();
    if (count != 3 && count != 4 && count != 6 && count != 8) return;

    std::uint64_t v = 0;
    if (!parseHex(digits, v)) return;

    if (count == 3 || count == 4) {
        mR = nibble(v, 8);
        mG = nibble(v, 4);
        mB = nibble(v, 0);
        if (count == 4) mA = nibble(v, 12);
    } else {
        mR = byte(v, 16);
        mG = byte(v, 8);
        mB = byte(v, 0);
        if (count == 8) mA = byte(v, 24);
    }
}

Color::Color(unsigned int argb)
    : mR(byte(argb, 16)), mG(byte(argb, 8)), mB(byte(argb, 0)), mA(byte(argb, 24))
{
}

void Color::set(double r_, double g_, double b_, double a_)
{
    mR = r_;
    mG = g_;
    mB = b_;
    mA = a_;
}

bool Color::operator==(const Color& o) const
{
    if (isNil() && o.isNil()) return true;
    return std::fabs(o.mR - mR) <= 1e-12 && std::fabs(o.mG - mG) <= 1e-12 &&
           std::fabs(o.mB - mB) <= 1e-12 && std::fabs(o.mA - mA) <= 1e-12;
}

bool Color::operator!=(const Color& o) const { return !(*this == o); }
bool Color::equal(const Color& o) const { return *this == o; }

bool Color::isNil() const { return mR < 0.0 || mG < 0.0 || mB < 0.0 || mA < 0.0; }
void Color::setNil() { set(-1.0, -1.0, -1.0, -1.0); }

Color Color::operator+(const Color& o) const
{
    return Color(mR + o.mR, mG + o.mG, mB + o.mB, mA + o.mA);
}

Color Color::operator-(const Color& o) const
{
    return Color(mR - o.mR, mG - o.mG, mB - o.mB, mA - o.mA);
}

Color Color::operator*(const Color& o) const
{
    return Color(mR * o.mR, mG * o.mG, mB * o.mB, mA * o.mA);
}

Color Color::operator*(const double& s) const { return Color(mR * s, mG * s, mB * s, mA * s); }

Color Color::lerp(const Color& from, const Color& to, double t)
{
    if (t < 0.0) t = 0.0;
    else if (t > 1.0) t = 1.0;
    // The weight of `from` is rounded to single precision, so the two
    // weights need not add up to exactly 1.
    const double weight = static_cast<float>(1.0 - t);
    return Color(to.mR * t + from.mR * weight, to.mG * t + from.mG * weight,
                 to.mB * t + from.mB * weight, to.mA * t + from.mA * weight);
}

std::string Color::toHexString(bool withAlpha) const
{
    char text[16];
    if (withAlpha) {
        std::snprintf(text, sizeof(text), "#%02X%02X%02X%02X", hexChannel(mA), hexChannel(mR),
                      hexChannel(mG), hexChannel(mB));
    } else {
        std::snprintf(text, sizeof(text), "#%02X%02X%02X", hexChannel(mR), hexChannel(mG),
                      hexChannel(mB));
    }
    return text;
}

std::string Color::toHexString() const { return toHexString(mA != 1.0); }

TAMREL_END_NAMESPACE
