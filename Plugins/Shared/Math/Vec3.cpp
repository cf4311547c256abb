/*
 * Does three-component vector arithmetic in doubles and applies matrices and quaternions to
 * vectors. The compound operators forward to the named in-place methods, and normalize goes
 * through setLength, which ortho and transformDirection therefore rely on for zero results.
 * Matrices are read column by column: elements 0 to 2 are the first column and 12 to 14 the
 * translation. The transforms overwrite the vector, so they first save the old coordinates or
 * derive intermediates from them.
 */
#include "Math/Vec3.h"

#include <cmath>

#include "Math/Mat4.h"
#include "Math/Quaternion.h"

TAMREL_BEGIN_NAMESPACE

namespace {
constexpr double kEpsilon = 1e-12;
}

// Brings a - b into half a period either side of zero by one correction: 350 - 10 with period 360
// is 340, above 180, so the result is -20. Inputs more than one and a half periods apart stay out
// of that range. Period 0 returns the plain difference.
double cyclicDifference(double a, double b, double period)
{
    const double d = a - b;
    if (d > period * 0.5) return d - period;
    if (d < -(period * 0.5)) return d + period;
    return d;
}

Vec3::Vec3(double s) : x(s), y(s), z(s) {}
Vec3::Vec3(const Vec2& v, double z_) : x(v.x), y(v.y), z(z_) {}
Vec3::Vec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

// Absolute tolerance per component; a NaN component makes vectors unequal, even to themselves.
bool Vec3::operator==(const Vec3& o) const { return equal(o, kEpsilon); }
bool Vec3::operator!=(const Vec3& o) const { return !(*this == o); }

bool Vec3::equal(const Vec3& o, double tolerance) const
{
    return std::fabs(o.x - x) <= tolerance && std::fabs(o.y - y) <= tolerance &&
           std::fabs(o.z - z) <= tolerance;
}

bool Vec3::isZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }

int Vec3::largestAbsComponent() const
{
    // Ties go to the later axis.
    const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    if (ax > ay) return ax > az ? 0 : 2;
    return ay > az ? 1 : 2;
}

void Vec3::set(const Vec2& v, double z_) { set(v.x, v.y, z_); }

void Vec3::set(double x_, double y_, double z_)
{
    x = x_;
    y = y_;
    z = z_;
}

// An index other than 0 or 1 writes z.
void Vec3::set(int index, double value)
{
    if (index == 0) x = value;
    else if (index == 1) y = value;
    else z = value;
}

void Vec3::setZero() { x = y = z = 0.0; }

// Reads three consecutive doubles from index on, so values must be a valid array reaching index +
// 2.
void Vec3::fromArray(const double* values, int index)
{
    set(values[index], values[index + 1], values[index + 2]);
}

void Vec3::toArray(double* values, int index) const
{
    values[index] = x;
    values[index + 1] = y;
    values[index + 2] = z;
}

Vec2 Vec3::getVec2() const { return Vec2(x, y); }

void Vec3::add(const Vec3& o) { x += o.x; y += o.y; z += o.z; }
void Vec3::add(double s) { x += s; y += s; z += s; }
void Vec3::sub(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; }
void Vec3::sub(double s) { x -= s; y -= s; z -= s; }
void Vec3::mult(const Vec3& o) { x *= o.x; y *= o.y; z *= o.z; }
void Vec3::mult(double s) { x *= s; y *= s; z *= s; }
void Vec3::divide(const Vec3& o) { x /= o.x; y /= o.y; z /= o.z; }
void Vec3::divide(double s) { x /= s; y /= s; z /= s; }
void Vec3::operator+=(const Vec3& o) { add(o); }
void Vec3::operator+=(double s) { add(s); }
void Vec3::operator-=(const Vec3& o) { sub(o); }
void Vec3::operator-=(double s) { sub(s); }
void Vec3::operator*=(const Vec3& o) { mult(o); }
void Vec3::operator*=(double s) { mult(s); }
void Vec3::operator/=(const Vec3& o) { divide(o); }
void Vec3::operator/=(double s) { divide(s); }

Vec3 Vec3::operator+(const Vec3& o) const { return Vec3(x + o.x, y + o.y, z + o.z); }
Vec3 Vec3::operator+(double s) const { return Vec3(x + s, y + s, z + s); }
Vec3 Vec3::operator-(const Vec3& o) const { return Vec3(x - o.x, y - o.y, z - o.z); }
Vec3 Vec3::operator-(double s) const { return Vec3(x - s, y - s, z - s); }
Vec3 Vec3::operator*(const Vec3& o) const { return Vec3(x * o.x, y * o.y, z * o.z); }
Vec3 Vec3::operator*(double s) const { return Vec3(x * s, y * s, z * s); }
Vec3 Vec3::operator/(const Vec3& o) const { return Vec3(x / o.x, y / o.y, z / o.z); }
Vec3 Vec3::operator/(double s) const { return Vec3(x / s, y / s, z / s); }

double Vec3::dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }

Vec3 Vec3::cross(const Vec3& o) const
{
    return Vec3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
}

// The result is in radians, from 0 to pi, and unsigned: swapping the vectors changes nothing.
// Vec2::angleBetween returns signed degrees.
double Vec3::angleBetween(const Vec3& o) const
{
    // Rounding can push the cosine of (anti)parallel vectors just past 1;
    // clamp it so that acos stays defined. Zero vectors still give NaN.
    double c = dot(o) / (length() * o.length());
    if (c > 1.0) c = 1.0;
    else if (c < -1.0) c = -1.0;
    return std::acos(c);
}

double Vec3::length() const { return std::sqrt(x * x + y * y + z * z); }
double Vec3::lengthSquare() const { return x * x + y * y + z * z; }
double Vec3::distance(const Vec3& o) const { return (*this - o).length(); }
double Vec3::distanceSquare(const Vec3& o) const { return (*this - o).lengthSquare(); }

void Vec3::setNegate() { set(-x, -y, -z); }
Vec3 Vec3::negate() const { return Vec3(-x, -y, -z); }
// A zero component becomes an infinity.
void Vec3::setInvert() { set(1.0 / x, 1.0 / y, 1.0 / z); }
Vec3 Vec3::invert() const { return Vec3(1.0 / x, 1.0 / y, 1.0 / z); }

// A zero vector is placed on the x axis, so normalize never divides by a zero vector's length but
// returns (1, 0, 0).
void Vec3::setLength(double newLength)
{
    if (isZero()) {
        set(newLength, 0.0, 0.0);
        return;
    }
    // Read once before the writes, because each component must be divided by the old length.
    const double current = length();
    x = x / current * newLength;
    y = y / current * newLength;
    z = z / current * newLength;
}

void Vec3::normalize() { setLength(1.0); }

// For v = (0, 0, 5) the largest component is 2, so the axis is 0 and the cross product (0, 5, 0)
// normalizes to (0, 1, 0). A zero v ends as (1, 0, 0) through normalize.
void Vec3::ortho(const Vec3& v)
{
    // Cross v with an axis other than the one of its largest component, so
    // that the result is non-zero and orthogonal to v for every non-zero v.
    const int axis = (v.largestAbsComponent() + 1) % 3;
    Vec3 unit;
    unit.set(axis, 1.0);
    *this = v.cross(unit);
    // The cross product's length depends on v, so it is scaled to 1 here.
    normalize();
}

Vec3 Vec3::rotationalDifference(const Vec3& o) const
{
    // Period 0: the plain component-wise difference.
    return Vec3(cyclicDifference(x, o.x, 0.0), cyclicDifference(y, o.y, 0.0),
                cyclicDifference(z, o.z, 0.0));
}

// The weights are not clamped, so t outside 0 to 1 extrapolates along the line.
Vec3 Vec3::lerp(const Vec3& a, const Vec3& b, double t) { return a * (1.0 - t) + b * t; }

void Vec3::getMin(const Vec3& o)
{
    if (o.x < x) x = o.x;
    if (o.y < y) y = o.y;
    if (o.z < z) z = o.z;
}

void Vec3::getMax(const Vec3& o)
{
    if (o.x > x) x = o.x;
    if (o.y > y) y = o.y;
    if (o.z > z) z = o.z;
}

// The lower bound is tested first, so it wins when lo exceeds hi; a NaN component passes
// unchanged.
void Vec3::clamp(const Vec3& lo, const Vec3& hi)
{
    if (x < lo.x) x = lo.x;
    else if (x > hi.x) x = hi.x;
    if (y < lo.y) y = lo.y;
    else if (y > hi.y) y = hi.y;
    if (z < lo.z) z = lo.z;
    else if (z > hi.z) z = hi.z;
}

Vec3 Vec3::floor() const { return Vec3(std::floor(x), std::floor(y), std::floor(z)); }

// Treats the vector as a point with w = 1, so the translation applies. The bottom row is ignored;
// applyProjection is the variant that divides by it.
void Vec3::applyMatrix4(const Mat4& m)
{
    const double px = x, py = y, pz = z;
    x = m[0] * px + m[4] * py + m[8] * pz + m[12];
    y = m[1] * px + m[5] * py + m[9] * pz + m[13];
    z = m[2] * px + m[6] * py + m[10] * pz + m[14];
}

void Vec3::applyProjection(const Mat4& m)
{
    const double px = x, py = y, pz = z;
    // Reciprocal of the transformed w. A point whose w is 0 yields infinities or NaN.
    const double d = 1.0 / (m[3] * px + m[7] * py + m[11] * pz + m[15]);
    x = (m[0] * px + m[4] * py + m[8] * pz + m[12]) * d;
    y = (m[1] * px + m[5] * py + m[9] * pz + m[13]) * d;
    z = (m[2] * px + m[6] * py + m[10] * pz + m[14]) * d;
}

// Leaves out the translation, as a direction has no position, and renormalizes because the matrix
// may scale. A direction mapped to zero becomes (1, 0, 0).
void Vec3::transformDirection(const Mat4& m)
{
    const double px = x, py = y, pz = z;
    x = m[0] * px + m[4] * py + m[8] * pz;
    y = m[1] * px + m[5] * py + m[9] * pz;
    z = m[2] * px + m[6] * py + m[10] * pz;
    normalize();
}

void Vec3::setFromMatrixPosition(const Mat4& m) { set(m[12], m[13], m[14]); }

// Column 3 gives the same result as setFromMatrixPosition.
void Vec3::setFromMatrixColumn(const Mat4& m, int column)
{
    set(m[4 * column], m[4 * column + 1], m[4 * column + 2]);
}

// A q of length 1 rotates; another length also scales the vector by its square, so length 2 makes
// it four times as long.
void Vec3::applyQuaternion(const Quaternion& q)
{
    // q * (x, y, z, 0) * conjugate(q); q is used as given.
    const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    // These four are q * (x, y, z, 0). They must all be formed before x is overwritten. For q =
    // (0, 0, s, s) with s * s = 0.5, (1, 0, 0) gives ix = iy = s, then x = 0.5 - 0.5 = 0 and y =
    // 0.5 + 0.5 = 1, a quarter turn about z.
    const double ix = qw * x + qy * z - qz * y;
    const double iy = qw * y + qz * x - qx * z;
    const double iz = qw * z + qx * y - qy * x;
    const double iw = -qx * x - qy * y - qz * z;
    x = ix * qw - iw * qx - iy * qz + iz * qy;
    y = iy * qw - iw * qy - iz * qx + ix * qz;
    z = iz * qw - iw * qz - ix * qy + iy * qx;
}

TAMREL_END_NAMESPACE
