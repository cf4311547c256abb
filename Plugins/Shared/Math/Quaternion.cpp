/*
 * Builds, combines and applies rotations held as four doubles. The setters turn an axis and angle,
 * a pair of directions, a matrix or Euler angles into components, and the products, inverse and
 * interpolation then work on those components. Unit length is the shared assumption:
 * quaternionMulVec3, slerp and the angle and axis getters rely on it without checking, while the
 * products and slerp do not restore it. Callers that chain many products therefore need normalize
 * between them.
 */
#include "Math/Quaternion.h"

#include <cmath>

#include "Math/Euler.h"
#include "Math/Mat4.h"

TAMREL_BEGIN_NAMESPACE

Quaternion::Quaternion(double x_, double y_, double z_) : x(x_), y(y_), z(z_), w(1.0) {}
Quaternion::Quaternion(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}

// The half angle is used because a rotation applies the quaternion twice, as q v q*. A unit z axis
// with angle pi/2 gives (0, 0, 0.7071, 0.7071). The result has unit length only if the axis has.
Quaternion::Quaternion(const Vec3& axis, double angle)
{
    const double s = std::sin(angle * 0.5);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = std::cos(angle * 0.5);
}

Quaternion::Quaternion(const Vec3& from, const Vec3& to) { setWithDirection(from, to); }

// q and -q describe the same rotation but compare as different here.
bool Quaternion::operator==(const Quaternion& o) const
{
    return x == o.x && y == o.y && z == o.z && w == o.w;
}

bool Quaternion::operator!=(const Quaternion& o) const { return !(*this == o); }

void Quaternion::set(double x_, double y_, double z_)
{
    x = x_;
    y = y_;
    z = z_;
}

void Quaternion::set(double x_, double y_, double z_, double w_)
{
    x = x_;
    y = y_;
    z = z_;
    w = w_;
}

void Quaternion::set(const Vec3& axis, double angle)
{
    Vec3 unit = axis;
    unit.normalize();
    *this = Quaternion(unit, angle);
}

// For unit vectors the cross product is sin(a) times the axis and r is 1 + cos(a), which is the
// half-angle quaternion scaled by 2 cos(a/2). Normalising removes that factor, so no trigonometry
// is needed. From (1, 0, 0) to (0, 1, 0), v is (0, 0, 1) and r is 1, giving (0, 0, 0.7071,
// 0.7071), a quarter turn about z. Inputs of other lengths would skew r against v.
void Quaternion::setWithDirection(const Vec3& from, const Vec3& to)
{
    double r = from.dot(to) + 1.0;
    Vec3 v;
    if (r < 1e-12) {
        // Opposite directions: any axis perpendicular to `from` will do.
        r = 0.0;
        // The larger of x and z picks the formula so that v cannot be zero for a nonzero `from`:
        // if both x and z are 0, the second form still holds y. With r at 0, the result is a half
        // turn.
        if (std::fabs(from.x) > std::fabs(from.z)) v.set(-from.y, from.x, 0.0);
        else v.set(0.0, -from.z, from.y);
    } else {
        v = from.cross(to);
    }
    set(v.x, v.y, v.z, r);
    normalize();
}

// Mat4 is column-major, so m[4] is row 1, column 2. Each branch first computes one component from
// a square root, then gets the others by dividing sums or differences of mirrored elements by it.
// The branches choose a component that is not small, which keeps that division accurate.
void Quaternion::setWithMat4(const Mat4& m)
{
    const double m11 = m[0], m12 = m[4], m13 = m[8];
    const double m21 = m[1], m22 = m[5], m23 = m[9];
    const double m31 = m[2], m32 = m[6], m33 = m[10];
    const double trace = m11 + m22 + m33;

    // The identity has trace 3, so s is 0.25 and w is 1. A half turn about x has diagonal (1, -1,
    // -1) and trace -1; it takes the next branch, where s is 4, x is 1 and w is 0.
    if (trace > 0.0) {
        const double s = 0.5 / std::sqrt(trace + 1.0);
        w = 0.25 / s;
        x = (m32 - m23) * s;
        y = (m13 - m31) * s;
        z = (m21 - m12) * s;
    } else if (m11 > m22 && m11 > m33) {
        const double s = 2.0 * std::sqrt(1.0 + m11 - m22 - m33);
        w = (m32 - m23) / s;
        x = 0.25 * s;
        y = (m12 + m21) / s;
        z = (m13 + m31) / s;
    } else if (m22 > m33) {
        const double s = 2.0 * std::sqrt(1.0 + m22 - m11 - m33);
        w = (m13 - m31) / s;
        x = (m12 + m21) / s;
        y = 0.25 * s;
        z = (m23 + m32) / s;
    } else {
        const double s = 2.0 * std::sqrt(1.0 + m33 - m11 - m22);
        w = (m21 - m12) / s;
        x = (m13 + m31) / s;
        y = (m23 + m32) / s;
        z = 0.25 * s;
    }
}

void Quaternion::setWithEuler(const Euler& e)
{
    const int order = e.order;
    if (order == Euler::None) {
        set(0.0, 0.0, 0.0, 0.0);
        return;
    }
    // An order outside the six leaves the quaternion as it was. The check also keeps order - 1
    // inside kSigns.
    if (order < Euler::XYZ || order > Euler::ZYX) return;

    // Half-angle sines and cosines in double, the products in single
    // precision, each triple formed as (x factor * y factor) * z factor.
    const float cx = static_cast<float>(std::cos(e.x * 0.5));
    const float sx = static_cast<float>(std::sin(e.x * 0.5));
    const float cy = static_cast<float>(std::cos(e.y * 0.5));
    const float sy = static_cast<float>(std::sin(e.y * 0.5));
    const float cz = static_cast<float>(std::cos(e.z * 0.5));
    const float sz = static_cast<float>(std::sin(e.z * 0.5));

    // The a terms are the same for every order and only the sign of the b terms changes. With x =
    // y = 0 and z = pi/2, all b terms are 0, so each order gives (0, 0, 0.7071, 0.7071).
    const float ax = sx * cy * cz, bx = cx * sy * sz;
    const float ay = cx * sy * cz, by = sx * cy * sz;
    const float az = cx * cy * sz, bz = sx * sy * cz;
    const float aw = cx * cy * cz, bw = sx * sy * sz;

    // Sign of the second product per order (1..6), for x, y, z, w.
    static const int kSigns[6][4] = {
        {+1, -1, +1, -1}, // XYZ
        {+1, +1, -1, -1}, // YZX
        {-1, +1, +1, -1}, // ZXY
        {-1, -1, +1, +1}, // XZY
        {+1, -1, -1, +1}, // YXZ
        {-1, +1, -1, +1}, // ZYX
    };
    const int* sign = kSigns[order - 1];
    const float rx = sign[0] > 0 ? ax + bx : ax - bx;
    const float ry = sign[1] > 0 ? ay + by : ay - by;
    const float rz = sign[2] > 0 ? az + bz : az - bz;
    const float rw = sign[3] > 0 ? aw + bw : aw - bw;
    set(rx, ry, rz, rw);
}

void Quaternion::setWithArray(const double* values, int index)
{
    set(values[index], values[index + 1], values[index + 2], values[index + 3]);
}

void Quaternion::toArray(double* values, int index) const
{
    values[index] = x;
    values[index + 1] = y;
    values[index + 2] = z;
    values[index + 3] = w;
}

void Quaternion::normalize()
{
    const double len = length();
    if (len == 0.0) {
        set(0.0, 0.0, 0.0, 1.0);
        return;
    }
    set(x / len, y / len, z / len, w / len);
}

void Quaternion::conjugate() { set(-x, -y, -z, w); }

// For a unit quaternion the conjugate is already the inverse. Normalising makes a scaled input
// yield the unit inverse rotation too.
void Quaternion::setInverse()
{
    conjugate();
    normalize();
}

double Quaternion::getRotationAngle() const { return 2.0 * std::acos(w) * kRadiansToDegrees; }

Vec3 Quaternion::getRotationAxis() const
{
    // For a unit quaternion this is the squared sine of the half angle, so dividing by its root
    // recovers the unit axis. The threshold avoids dividing by almost zero.
    const double s = 1.0 - w * w;
    if (s < 1e-12) return Vec3(0.0, 0.0, 1.0); // no rotation: any axis
    const double root = std::sqrt(s);
    return Vec3(x / root, y / root, z / root);
}

double Quaternion::dot(const Quaternion& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
double Quaternion::lengthSq() const { return x * x + y * y + z * z + w * w; }
double Quaternion::length() const { return std::sqrt(lengthSq()); }

void Quaternion::multiply(const Quaternion& other) { multiplyQuaternions(*this, other); }
void Quaternion::premultiply(const Quaternion& other) { multiplyQuaternions(other, *this); }

// Hamilton product, which is not commutative: rotating by the result applies b first, then a.
void Quaternion::multiplyQuaternions(const Quaternion& a, const Quaternion& b)
{
    // Read everything first: a or b may be this quaternion.
    const double ax = a.x, ay = a.y, az = a.z, aw = a.w;
    const double bx = b.x, by = b.y, bz = b.z, bw = b.w;
    w = aw * bw - ax * bx - ay * by - az * bz;
    x = ax * bw + aw * bx + ay * bz - az * by;
    y = ay * bw + aw * by + az * bx - ax * bz;
    z = az * bw + aw * bz + ax * by - ay * bx;
}

// Expands q v q* into two cross products, without building a matrix. For q = (0, 0, 0.7071,
// 0.7071) and v = (1, 0, 0), t is (0, 0.7071, 0), s is (-0.5, 0, 0) and the result is (0, 1, 0).
// The shortcut holds only for unit q.
Vec3 Quaternion::quaternionMulVec3(const Quaternion& q, const Vec3& v)
{
    const Vec3 u(q.x, q.y, q.z);
    const Vec3 t = u.cross(v);
    const Vec3 s = u.cross(t);
    return v + (t * q.w + s) * 2.0;
}

void Quaternion::slerp(const Quaternion& to, double t)
{
    // The end point is copied exactly, keeping the sign of `to` even where the shorter arc would
    // have negated it.
    if (t == 1.0) {
        *this = to;
        return;
    }
    if (t == 0.0) return;

    double c = dot(to);
    Quaternion target = to;
    if (c < 0.0) {
        // Take the shorter arc.
        target.set(-to.x, -to.y, -to.z, -to.w);
        c = -c;
    }
    // The two already coincide, and rounding can push c just above 1, which would make the square
    // root below NaN.
    if (c >= 1.0) return;

    const double s = std::sqrt(1.0 - c * c);
    // Keeps the divisions by s away from a tiny divisor. The midpoint is used here whatever t is.
    if (std::fabs(s) < 0.001) {
        set(0.5 * (x + target.x), 0.5 * (y + target.y), 0.5 * (z + target.z), 0.5 * (w + target.w));
        return;
    }

    const double angle = std::atan2(s, c);
    // The weights divide the arc evenly by angle. For perpendicular quaternions c is 0, s is 1 and
    // the angle pi/2, so t = 0.5 gives both weights 0.7071.
    const double ra = std::sin((1.0 - t) * angle) / s;
    const double rb = std::sin(t * angle) / s;
    set(x * ra + target.x * rb, y * ra + target.y * rb, z * ra + target.z * rb,
        w * ra + target.w * rb);
}

// Interpolates through slerp on a copy, so the path is spherical and neither input changes.
Quaternion Quaternion::lerp(const Quaternion& a, const Quaternion& b, double t)
{
    if (a == b) return a;
    Quaternion result = a;
    result.slerp(b, t);
    return result;
}

TAMREL_END_NAMESPACE
