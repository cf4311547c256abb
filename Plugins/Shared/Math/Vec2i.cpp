/*
 * Does component-wise arithmetic on pairs of ints and measures their lengths. The compound
 * operators forward to the named methods, except scaling by a double, which goes through the
 * value-returning operator. Lengths and distances share euclidean, which works on 64-bit
 * magnitudes. Sums, differences and products are formed in int, so they must stay within its
 * range.
 */
#include "Math/Vec2i.h"

#include <cmath>
#include <cstdint>

TAMREL_BEGIN_NAMESPACE

namespace {
// The callers pass 32-bit values or differences of them, so negating v in 64 bits cannot overflow.
std::uint64_t magnitude(std::int64_t v)
{
    return v < 0 ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v);
}

// Euclidean length of (dx, dy), where each difference of two 32-bit values
// fits in 33 bits. The squares always fit in 64 unsigned bits; only their sum
// may not, and then the length is taken in double precision directly.
double euclidean(std::int64_t dx, std::int64_t dy)
{
    const std::uint64_t ax = magnitude(dx);
    const std::uint64_t ay = magnitude(dy);
    const std::uint64_t sx = ax * ax;
    const std::uint64_t sy = ay * ay;
    // Comparing against the remaining room detects a wrap before adding. length always passes, its
    // sum being at most 2^63; distance can fail when both differences are near 2^32.
    if (sx <= UINT64_MAX - sy) return std::sqrt(static_cast<double>(sx + sy));
    return std::hypot(static_cast<double>(ax), static_cast<double>(ay));
}
} // namespace

Vec2i::Vec2i(int x_, int y_) : x(x_), y(y_) {}

bool Vec2i::operator==(const Vec2i& o) const { return x == o.x && y == o.y; }
bool Vec2i::operator!=(const Vec2i& o) const { return !(*this == o); }
bool Vec2i::equal(const Vec2i& o) const { return *this == o; }
bool Vec2i::isZero() const { return x == 0 && y == 0; }

void Vec2i::set(int x_, int y_)
{
    x = x_;
    y = y_;
}

void Vec2i::set(const Vec2i& other) { *this = other; }
void Vec2i::setZero() { x = y = 0; }

// Reads two consecutive ints from index on; a null array leaves the vector unchanged.
void Vec2i::fromArray(const int* values, int index)
{
    if (values == nullptr) return;
    x = values[index];
    y = values[index + 1];
}

void Vec2i::add(const Vec2i& o) { x += o.x; y += o.y; }
void Vec2i::add(int s) { x += s; y += s; }
void Vec2i::sub(const Vec2i& o) { x -= o.x; y -= o.y; }
void Vec2i::sub(int s) { x -= s; y -= s; }
void Vec2i::mult(const Vec2i& o) { x *= o.x; y *= o.y; }
void Vec2i::mult(int s) { x *= s; y *= s; }
void Vec2i::divide(const Vec2i& o) { x /= o.x; y /= o.y; }
void Vec2i::divide(int s) { x /= s; y /= s; }
void Vec2i::operator+=(const Vec2i& o) { add(o); }
void Vec2i::operator+=(int s) { add(s); }
void Vec2i::operator-=(const Vec2i& o) { sub(o); }
void Vec2i::operator-=(int s) { sub(s); }
void Vec2i::operator*=(const Vec2i& o) { mult(o); }
void Vec2i::operator*=(int s) { mult(s); }
// Calling mult here would convert s to int first: (4, 2) times 0.5 would become (0, 0) instead of
// (2, 1).
void Vec2i::operator*=(double s) { *this = *this * s; }
void Vec2i::operator/=(const Vec2i& o) { divide(o); }
void Vec2i::operator/=(int s) { divide(s); }

Vec2i Vec2i::operator+(const Vec2i& o) const { return Vec2i(x + o.x, y + o.y); }
Vec2i Vec2i::operator+(int s) const { return Vec2i(x + s, y + s); }
Vec2i Vec2i::operator-(const Vec2i& o) const { return Vec2i(x - o.x, y - o.y); }
Vec2i Vec2i::operator-(int s) const { return Vec2i(x - s, y - s); }
Vec2i Vec2i::operator*(const Vec2i& o) const { return Vec2i(x * o.x, y * o.y); }
Vec2i Vec2i::operator*(int s) const { return Vec2i(x * s, y * s); }

// (3, -3) times 0.5 gives (1, -1). The products must fit in int, since converting a larger double
// is undefined.
Vec2i Vec2i::operator*(double s) const
{
    return Vec2i(static_cast<int>(x * s), static_cast<int>(y * s));
}

Vec2i Vec2i::operator/(const Vec2i& o) const { return Vec2i(x / o.x, y / o.y); }
Vec2i Vec2i::operator/(int s) const { return Vec2i(x / s, y / s); }
// The remainder takes the sign of the dividend: -7 % 3 is -1.
Vec2i Vec2i::modulo(const Vec2i& o) const { return Vec2i(x % o.x, y % o.y); }
Vec2i Vec2i::operator%(const Vec2i& o) const { return modulo(o); }

std::uint64_t Vec2i::lengthSquare() const
{
    // At most 2 * 2^62 = 2^63, which fits.
    const std::uint64_t ax = magnitude(x);
    const std::uint64_t ay = magnitude(y);
    return ax * ax + ay * ay;
}

double Vec2i::length() const { return euclidean(x, y); }

double Vec2i::distance(const Vec2i& o) const
{
    // Widening before subtracting matters: INT_MAX - INT_MIN is 2^32 - 1, which overflows an int.
    return euclidean(static_cast<std::int64_t>(x) - o.x, static_cast<std::int64_t>(y) - o.y);
}

// Exact, as a double holds every 32-bit integer.
Vec2 Vec2i::toVec2() const { return Vec2(x, y); }

TAMREL_END_NAMESPACE
