/*
 * Does plane-vector arithmetic in doubles: comparisons with tolerances, component-wise operators,
 * lengths, rotation in degrees, and line and segment geometry. The compound operators forward to
 * the named in-place methods, while the plain operators build new vectors. rotateRound copies the
 * vector and calls rotateAround, which shifts to the centre, calls rotate and shifts back.
 * Division by zero follows floating-point rules, giving infinities or NaN, except where a method
 * tests for a zero vector first.
 */
#include "Math/Vec2.h"

#include <cmath>

TAMREL_BEGIN_NAMESPACE

namespace {
constexpr double kEpsilon = 1e-12;

int signOf(double v)
{
    if (v > 0.0) return 1;
    if (v < 0.0) return -1;
    return 0; // zero and NaN
}
} // namespace

Vec2::Vec2(double x_, double y_) : x(x_), y(y_) {}

// The tolerance is absolute and per component, so from about 8192 upwards, where neighbouring
// doubles lie more than 1e-12 apart, this is an exact comparison. NaN equals nothing, itself
// included.
bool Vec2::operator==(const Vec2& other) const
{
    return std::fabs(other.x - x) <= kEpsilon && std::fabs(other.y - y) <= kEpsilon;
}

bool Vec2::operator!=(const Vec2& other) const { return !(*this == other); }

bool Vec2::equal(const Vec2& other, double tolerance) const
{
    return std::fabs(other.x - x) <= tolerance && std::fabs(other.y - y) <= tolerance;
}

// Exact test, unlike negligible: (1e-13, 0) is negligible but not zero.
bool Vec2::isZero() const { return x == 0.0 && y == 0.0; }

// Tests the straight-line distance, strictly: a difference of (3, 4) with tolerance 5 gives 25 <
// 25 and fails, while equal accepts it. A tolerance of 0 matches nothing.
bool Vec2::equalWithTolerance(double x1, double y1, double x2, double y2, double tolerance)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return dx * dx + dy * dy < tolerance * tolerance;
}

bool Vec2::equalWithTolerance(const Vec2& a, const Vec2& b, double tolerance)
{
    return equalWithTolerance(a.x, a.y, b.x, b.y, tolerance);
}

// The cross product grows with both lengths, so scaling the epsilon by them leaves a test of the
// angle alone. A zero vector gives 0 <= 0 and passes both this test and isOrthogonal.
bool Vec2::isCollinear(const Vec2& other) const
{
    const double lengths = std::sqrt((x * x + y * y) * (other.x * other.x + other.y * other.y));
    return std::fabs(x * other.y - y * other.x) <= kEpsilon * lengths;
}

bool Vec2::isOrthogonal(const Vec2& other) const
{
    const double lengths = std::sqrt((x * x + y * y) * (other.x * other.x + other.y * other.y));
    return std::fabs(x * other.x + y * other.y) <= kEpsilon * lengths;
}

bool Vec2::isDuplicate(const Vec2& a, const Vec2& b)
{
    // A quarter pixel when the vectors are pixel positions.
    return std::fabs(b.x - a.x) < 0.25 && std::fabs(b.y - a.y) < 0.25;
}

bool Vec2::negligible() const { return negligible(x) && negligible(y); }

bool Vec2::negligible(double v) { return -kEpsilon < v && v < kEpsilon; }

bool Vec2::nonNegligible() const { return !negligible(); }

void Vec2::set(double x_, double y_)
{
    x = x_;
    y = y_;
}

void Vec2::set(const Vec2& other) { *this = other; }

void Vec2::setZero() { x = y = 0.0; }

// index counts doubles, not vectors: the second pair of a packed array starts at 2. A null array
// leaves the vector unchanged.
void Vec2::fromArray(const double* values, int index)
{
    if (values == nullptr) return;
    x = values[index];
    y = values[index + 1];
}

void Vec2::add(const Vec2& o) { x += o.x; y += o.y; }
void Vec2::add(double s) { x += s; y += s; }
void Vec2::sub(const Vec2& o) { x -= o.x; y -= o.y; }
void Vec2::sub(double s) { x -= s; y -= s; }
void Vec2::mult(const Vec2& o) { x *= o.x; y *= o.y; }
void Vec2::mult(double s) { x *= s; y *= s; }
void Vec2::divide(const Vec2& o) { x /= o.x; y /= o.y; }
// s arrives by value, so v.divide(v.x) still divides y by the old x.
void Vec2::divide(double s) { x /= s; y /= s; }
void Vec2::operator+=(const Vec2& o) { add(o); }
void Vec2::operator+=(double s) { add(s); }
void Vec2::operator-=(const Vec2& o) { sub(o); }
void Vec2::operator-=(double s) { sub(s); }
void Vec2::operator*=(const Vec2& o) { mult(o); }
void Vec2::operator*=(double s) { mult(s); }
void Vec2::operator/=(const Vec2& o) { divide(o); }
void Vec2::operator/=(double s) { divide(s); }

Vec2 Vec2::operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
Vec2 Vec2::operator+(double s) const { return Vec2(x + s, y + s); }
Vec2 Vec2::operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
Vec2 Vec2::operator-(double s) const { return Vec2(x - s, y - s); }
Vec2 Vec2::operator*(const Vec2& o) const { return Vec2(x * o.x, y * o.y); }
Vec2 Vec2::operator*(double s) const { return Vec2(x * s, y * s); }
Vec2 Vec2::operator/(const Vec2& o) const { return Vec2(x / o.x, y / o.y); }
Vec2 Vec2::operator/(double s) const { return Vec2(x / s, y / s); }

// fmod keeps the sign of the dividend: -7 modulo 3 gives -1, not 2.
Vec2 Vec2::modulo(const Vec2& o) const { return Vec2(std::fmod(x, o.x), std::fmod(y, o.y)); }
Vec2 Vec2::operator%(const Vec2& o) const { return modulo(o); }
Vec2 Vec2::negate() const { return Vec2(-x, -y); }
double Vec2::dot(const Vec2& o) const { return x * o.x + y * o.y; }
Vec2 Vec2::dotProduction(const Vec2& o) const { return Vec2(x * o.x, y * o.y); }
double Vec2::cross(const Vec2& o) const { return x * o.y - y * o.x; }
double Vec2::cross(double a, double b, double c, double d) { return a * d - b * c; }

// t is not clamped: 1.5 between (0, 0) and (10, 20) extrapolates to (15, 30).
Vec2 Vec2::lerp(const Vec2& a, const Vec2& b, double t) { return a * (1.0 - t) + b * t; }

void Vec2::getMin(const Vec2& o)
{
    if (o.x < x) x = o.x;
    if (o.y < y) y = o.y;
}

void Vec2::getMax(const Vec2& o)
{
    if (o.x > x) x = o.x;
    if (o.y > y) y = o.y;
}

void Vec2::clamp(const Vec2& lo, const Vec2& hi)
{
    // lo is tested first, so it wins when lo > hi.
    if (x < lo.x) x = lo.x;
    else if (x > hi.x) x = hi.x;
    if (y < lo.y) y = lo.y;
    else if (y > hi.y) y = hi.y;
}

// Only a strictly positive reference counts as positive, so (3, -2) following (0, 5) becomes (-3,
// 2).
void Vec2::followSigns(const Vec2& reference)
{
    if ((x > 0.0) != (reference.x > 0.0)) x = -x;
    if ((y > 0.0) != (reference.y > 0.0)) y = -y;
}

double Vec2::length() const { return std::sqrt(x * x + y * y); }
double Vec2::lengthSquare() const { return x * x + y * y; }
double Vec2::distance(const Vec2& o) const { return (*this - o).length(); }
double Vec2::distanceSquared(const Vec2& a, const Vec2& b) { return (a - b).lengthSquare(); }

// A zero vector has no direction and is placed on the x axis, so normalize turns it into (1, 0). A
// negative length reverses the direction.
void Vec2::setLength(double newLength)
{
    if (isZero()) {
        set(newLength, 0.0);
        return;
    }
    // Taken before x changes, since both components need the old length: (3, 4) set to 10 becomes
    // (6, 8).
    const double current = length();
    x = x / current * newLength;
    y = y / current * newLength;
}

void Vec2::normalize() { setLength(1.0); }

// Unlike the member normalize, this leaves a vector of length 1e-12 or less as it is. The result
// is the length before scaling, so a caller can detect that case.
double Vec2::normalize(double* px, double* py)
{
    const double len = std::sqrt(*px * *px + *py * *py);
    if (len > kEpsilon) {
        const double inverse = 1.0 / len;
        *px *= inverse;
        *py *= inverse;
    }
    return len;
}

Vec2 Vec2::normal() const { return Vec2(-y, x); }
Vec2 Vec2::perpindicularLeft() const { return Vec2(-y, x); }
Vec2 Vec2::perpindicularRight() const { return Vec2(y, -x); }

void Vec2::prepen()
{
    // y needs the x from before the line below overwrites it.
    const double oldX = x;
    x = -y;
    y = oldX;
}

double Vec2::slope() const { return y / x; }

double Vec2::getAngle() const
{
    // atan2 can return pi for signed zeros, so the zero vector is answered before it is called.
    if (isZero()) return 0.0;
    return std::atan2(y, x) * kRadiansToDegrees;
}

void Vec2::setAngle(double degrees)
{
    const double len = length();
    const double a = degrees * kDegreesToRadians;
    x = len * std::cos(a);
    y = len * std::sin(a);
}

// Signed angle from this vector to o: (1, 0) to (0, 1) gives 90, and the reverse gives -90. Both
// atan2 arguments carry the same length factor, so neither vector needs normalizing.
double Vec2::angleBetween(const Vec2& o) const
{
    return std::atan2(x * o.y - y * o.x, x * o.x + y * o.y) * kRadiansToDegrees;
}

// Zero counts as positive on both axes: the origin is in quadrant 1, (-1, 0) in 2 and (0, -1) in
// 4.
int Vec2::getQuadrant() const
{
    if (x >= 0.0) return y >= 0.0 ? 1 : 4;
    return y >= 0.0 ? 2 : 3;
}

void Vec2::rotate(double degrees)
{
    // An exact zero keeps the bits (NaN included).
    if (degrees == 0.0) return;
    const double a = degrees * kDegreesToRadians;
    const double s = std::sin(a);
    const double c = std::cos(a);
    const double oldX = x;
    x = oldX * c - y * s;
    y = oldX * s + y * c;
}

void Vec2::rotateAround(double degrees, const Vec2& centre)
{
    // Returning here, not just in rotate, matters because subtracting and re-adding the centre can
    // round.
    if (degrees == 0.0) return;
    sub(centre);
    rotate(degrees);
    add(centre);
}

Vec2 Vec2::rotateRound(double degrees, const Vec2& centre) const
{
    Vec2 copy(*this);
    copy.rotateAround(degrees, centre);
    return copy;
}

// (3, 4) onto (2, 0) gives 6 / 4 = 1.5 times (2, 0), that is (3, 0). The zero test avoids 0 / 0.
Vec2 Vec2::project(const Vec2& onto) const
{
    if (onto.isZero()) return Vec2();
    return onto * (dot(onto) / onto.dot(onto));
}

// Measures to the infinite line, as t is not clamped: for (5, 3) and the line (0, 0)-(2, 0), t is
// 2.5, the foot (5, 0) and the distance 3. The points a and b must differ, or t is NaN.
double Vec2::distanceToLine(const Vec2& a, const Vec2& b) const
{
    const Vec2 direction = b - a;
    const double t = (*this - a).dot(direction) / direction.lengthSquare();
    const Vec2 foot = a + direction * t;
    return (*this - foot).length();
}

double Vec2::lineProjectionLength(const Vec2& a, const Vec2& b) const
{
    const Vec2 direction = b - a;
    const double t = (*this - a).dot(direction) / direction.lengthSquare();
    const Vec2 foot = a + direction * t;
    return (foot - a).length();
}

// Moves the origin from the centre to the top left and flips y: with size (100, 60), (10, 20)
// becomes (60, 10). topLeftToCenterPoint undoes it.
Vec2 Vec2::centerToTopLefetPoint(const Vec2& p, const Vec2& size)
{
    return Vec2(p.x + size.x / 2.0, size.y / 2.0 - p.y);
}

Vec2 Vec2::topLeftToCenterPoint(const Vec2& p, const Vec2& size)
{
    return Vec2(p.x - size.x / 2.0, size.y / 2.0 - p.y);
}

// Twice the triangle's area, positive when a, b, c turn counter-clockwise with y up: (0, 0), (1,
// 0), (0, 1) gives 1.
double Vec2::signedArea(const Vec2& a, const Vec2& b, const Vec2& c)
{
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

// Tells whether c and d fall on different sides of the infinite line through a and b; a point on
// the line counts with the negative side.
bool Vec2::intersecting(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d)
{
    return (signedArea(a, b, c) > 0.0) != (signedArea(a, b, d) > 0.0);
}

bool Vec2::oppositeQuadrant(const Vec2& a, const Vec2& b)
{
    const int sax = signOf(a.x), say = signOf(a.y);
    const int sbx = signOf(b.x), sby = signOf(b.y);
    if (sax != sbx && say != sby) return true;
    // Both points on the x axis, on different sides or one at the origin; the next test is the
    // same for the y axis.
    if (sax != sbx && say == 0 && sby == 0) return true;
    if (sax == 0 && sbx == 0 && say != sby) return true;
    return false;
}

bool Vec2::anchorOutwardD(const Vec2& v, const Vec2& p, const Vec2& q)
{
    return v.dot(p - q) > 0.0;
}

// Flips v when its outward test equals flag, so true leaves v not pointing from q towards p, which
// is what anchorInward uses. The result tells whether v was flipped.
bool Vec2::anchorOutward(Vec2& v, const Vec2& p, const Vec2& q, bool flag)
{
    if (anchorOutwardD(v, p, q) == flag) {
        v = v.negate();
        return true;
    }
    return false;
}

void Vec2::anchorInward(Vec2& v, const Vec2& p, const Vec2& q)
{
    anchorOutward(v, p, q, true);
}

IntersectionResult Vec2::intersect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4,
                                   Vec2& point, double* ua, double* ub)
{
    const Vec2 d21 = p2 - p1;
    const Vec2 d43 = p4 - p3;
    const Vec2 d13 = p1 - p3;
    const double numA = d43.x * d13.y - d43.y * d13.x;
    const double numB = d21.x * d13.y - d21.y * d13.x;
    const double denom = d43.y * d21.x - d43.x * d21.y;

    // Must come before the parallel test, since denom is negligible here too. It compares the
    // lines, so segments that do not overlap can also be coincident.
    if (negligible(numA) && negligible(numB) && negligible(denom)) {
        point.set((p1.x + p2.x) * 0.5, (p1.y + p2.y) * 0.5);
        return IntersectionCoincident;
    }
    if (negligible(denom)) {
        point.set(0.0, 0.0);
        return IntersectionParallel;
    }

    const double paramA = numA / denom;
    const double paramB = numB / denom;
    // Written only when the lines cross; the two returns above leave the caller's values
    // untouched. For (0, 0)-(4, 0) and (1, -1)-(1, 1), denom is 8, giving 2 / 8 = 0.25 and 4 / 8 =
    // 0.5, so point is (1, 0).
    if (ua != nullptr) *ua = paramA;
    if (ub != nullptr) *ub = paramB;
    point = p1 + (p2 - p1) * paramA;

    // End points (parameter exactly 0 or 1) count as inside.
    const bool outsideA = paramA < 0.0 || paramA > 1.0;
    const bool outsideB = paramB < 0.0 || paramB > 1.0;
    if (outsideA && outsideB) return IntersectionOutsideBoth;
    if (outsideA) return IntersectionOutsideFirst;
    if (outsideB) return IntersectionOutsideSecond;
    return IntersectionInside;
}

TAMREL_END_NAMESPACE
