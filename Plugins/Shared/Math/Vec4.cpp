/*
 * Implements component-wise arithmetic, Euclidean measures and spherical interpolation on four
 * doubles. The compound operators forward to the named in-place methods, while the binary
 * operators build new vectors. Lengths, distances and both equality tests rest on lengthSquare(),
 * and lerp() finishes through normalize() and so setLength().
 */
#include "Math/Vec4.h"

#include <cmath>

TAMREL_BEGIN_NAMESPACE

Vec4::Vec4(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}
Vec4::Vec4(const Vec3& v, double w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

// The difference must be shorter than 1e-12: a gap of 5e-13 in one component squares to 2.5e-25
// and counts as equal. A NaN component makes the vectors unequal.
bool Vec4::operator==(const Vec4& o) const { return (*this - o).lengthSquare() < 1e-24; }
bool Vec4::operator!=(const Vec4& o) const { return !(*this == o); }

bool Vec4::equal(const Vec4& o, double tolerance) const
{
    // The comparison is strict, so a tolerance of 0 rejects even identical vectors.
    return (*this - o).lengthSquare() < tolerance * tolerance;
}

// An exact test, unlike operator==: (1e-13, 0, 0, 0) equals the zero vector there but is not zero
// here.
bool Vec4::isZero() const { return x == 0.0 && y == 0.0 && z == 0.0 && w == 0.0; }
void Vec4::setZero() { x = y = z = w = 0.0; }

void Vec4::set(double x_, double y_, double z_, double w_)
{
    x = x_;
    y = y_;
    z = z_;
    w = w_;
}

Vec3 Vec4::getVec3() const { return Vec3(x, y, z); }

void Vec4::add(const Vec4& o) { x += o.x; y += o.y; z += o.z; w += o.w; }
void Vec4::add(double s) { x += s; y += s; z += s; w += s; }
void Vec4::sub(const Vec4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; }
void Vec4::sub(double s) { x -= s; y -= s; z -= s; w -= s; }
void Vec4::mult(const Vec4& o) { x *= o.x; y *= o.y; z *= o.z; w *= o.w; }
void Vec4::mult(double s) { x *= s; y *= s; z *= s; w *= s; }
void Vec4::divide(const Vec4& o) { x /= o.x; y /= o.y; z /= o.z; w /= o.w; }
void Vec4::divide(double s) { x /= s; y /= s; z /= s; w /= s; }
void Vec4::operator+=(const Vec4& o) { add(o); }
void Vec4::operator+=(double s) { add(s); }
void Vec4::operator-=(const Vec4& o) { sub(o); }
void Vec4::operator-=(double s) { sub(s); }
void Vec4::operator*=(const Vec4& o) { mult(o); }
void Vec4::operator*=(double s) { mult(s); }
void Vec4::operator/=(const Vec4& o) { divide(o); }
void Vec4::operator/=(double s) { divide(s); }

Vec4 Vec4::operator+(const Vec4& o) const { return Vec4(x + o.x, y + o.y, z + o.z, w + o.w); }
Vec4 Vec4::operator+(double s) const { return Vec4(x + s, y + s, z + s, w + s); }
Vec4 Vec4::operator-(const Vec4& o) const { return Vec4(x - o.x, y - o.y, z - o.z, w - o.w); }
Vec4 Vec4::operator-(double s) const { return Vec4(x - s, y - s, z - s, w - s); }
Vec4 Vec4::operator*(const Vec4& o) const { return Vec4(x * o.x, y * o.y, z * o.z, w * o.w); }
Vec4 Vec4::operator*(double s) const { return Vec4(x * s, y * s, z * s, w * s); }
Vec4 Vec4::operator/(const Vec4& o) const { return Vec4(x / o.x, y / o.y, z / o.z, w / o.w); }
Vec4 Vec4::operator/(double s) const { return Vec4(x / s, y / s, z / s, w / s); }
Vec4 Vec4::negate() const { return Vec4(-x, -y, -z, -w); }
Vec4 Vec4::invert() const { return Vec4(1.0 / x, 1.0 / y, 1.0 / z, 1.0 / w); }

double Vec4::distance(const Vec4& o) const { return (*this - o).length(); }
double Vec4::length() const { return std::sqrt(lengthSquare()); }
double Vec4::lengthSquare() const { return x * x + y * y + z * z + w * w; }

double Vec4::lengthManhattan() const
{
    return std::fabs(x) + std::fabs(y) + std::fabs(z) + std::fabs(w);
}

double Vec4::dot(const Vec4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }

void Vec4::setLength(double newLength)
{
    // A zero vector has no direction and would divide 0 by 0, so +x is chosen; normalize() thus
    // turns it into (1, 0, 0, 0).
    if (isZero()) {
        set(newLength, 0.0, 0.0, 0.0);
        return;
    }
    // Read once before x is overwritten, since a later length() would mix old and new components.
    // For (0, 3, 0, 4) and a new length of 10, current is 5 and the result is (0, 6, 0, 8).
    const double current = length();
    x = x / current * newLength;
    y = y / current * newLength;
    z = z / current * newLength;
    w = w / current * newLength;
}

void Vec4::normalize() { setLength(1.0); }

Vec4 Vec4::lerp(const Vec4& a, const Vec4& b, double t)
{
    if (t == 0.0) return a;
    if (t == 1.0) return b;

    // Cosine of the angle between the inputs; dividing by both lengths means they need not be unit
    // length.
    const double c = a.dot(b) / (a.length() * b.length());
    // Negating b makes the cosine positive, so this recurses at most once.
    if (c < 0.0) return lerp(a, b.negate(), t); // take the shorter arc

    double s0;
    double s1;
    // Covers angles below about 8 degrees, where dividing by a tiny sine would magnify rounding. A
    // cosine rounded just above 1 also lands here and never reaches acos.
    if (1.0 - c < static_cast<double>(0.01f)) {
        // Nearly parallel: linear weights.
        s0 = 1.0 - t;
        s1 = t;
    } else {
        // The angle and its sines are single precision; the weights are
        // assembled in double.
        const float omega = std::acos(static_cast<float>(c));
        // For perpendicular unit inputs at t = 0.5, the inverse is 1 and both weights are about
        // 0.7071.
        const double inverse = 1.0f / std::sin(omega);
        s0 = std::sin(static_cast<float>(omega * (1.0 - t))) * inverse;
        s1 = std::sin(static_cast<float>(omega * t)) * inverse;
    }

    Vec4 result = a * s0 + b * s1;
    // Linear weights cut across the arc and inputs may have other lengths, so the sum is rescaled.
    result.normalize();
    return result;
}

TAMREL_END_NAMESPACE
