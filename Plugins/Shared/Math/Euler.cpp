/*
 * Recovers the angles of a rotation order from a matrix; a quaternion becomes a matrix first and
 * takes the same path. In each order one element is plus or minus the sine of the middle angle,
 * and the outer angles come from element pairs that share its cosine. The stored order picks the
 * formulas, so it is updated before the switch.
 */
#include "Math/Euler.h"

#include <cmath>

#include "Math/Mat4.h"
#include "Math/Quaternion.h"

TAMREL_BEGIN_NAMESPACE

namespace {
double clampedAsin(double v)
{
    // Rounding can push a sine slightly past 1, where asin would return NaN.
    if (v < -1.0) v = -1.0;
    else if (v > 1.0) v = 1.0;
    return std::asin(v);
}

// Below this the middle angle leaves room to separate the outer two; above
// it the outer angles are coupled (gimbal lock) and one is set to 0.
bool awayFromGimbal(double v)
{
    // The limit lies about 0.08 degrees short of a quarter turn.
    return std::fabs(v) < static_cast<double>(0.999999f);
}
} // namespace

Euler::Euler(double x_, double y_, double z_, RotationOrder order_)
    : x(x_), y(y_), z(z_), order(order_)
{
}

bool Euler::operator==(const Euler& o) const
{
    return std::fabs(o.x - x) <= 1e-12 && std::fabs(o.y - y) <= 1e-12 &&
           std::fabs(o.z - z) <= 1e-12 && order == o.order;
}

bool Euler::operator!=(const Euler& o) const { return !(*this == o); }

void Euler::set(double x_, double y_, double z_, RotationOrder order_)
{
    x = x_;
    y = y_;
    z = z_;
    if (order_ != None) order = order_;
}

void Euler::setWithMat4(const Mat4& m, RotationOrder order_)
{
    if (order_ != None) order = order_;

    // m12 means row 1, column 2, which column-major storage puts at index 4.
    const double m11 = m[0], m12 = m[4], m13 = m[8];
    const double m21 = m[1], m22 = m[5], m23 = m[9];
    const double m31 = m[2], m32 = m[6], m33 = m[10];

    switch (order) {
    case XYZ:
        y = clampedAsin(m13);
        if (awayFromGimbal(m13)) {
            // m23 is -sin x cos y and m33 is cos x cos y; cos y is positive here, so it cancels
            // inside atan2.
            x = std::atan2(-m23, m33);
            z = std::atan2(-m12, m11);
        } else {
            // Only a combination of x and z is left to recover, so x carries the whole turn. Each
            // order zeroes its last-named angle in this case.
            x = std::atan2(m32, m22);
            z = 0.0;
        }
        break;
    case YZX:
        z = clampedAsin(m21);
        if (awayFromGimbal(m21)) {
            x = std::atan2(-m23, m22);
            y = std::atan2(-m31, m11);
        } else {
            x = 0.0;
            y = std::atan2(m13, m33);
        }
        break;
    case ZXY:
        x = clampedAsin(m32);
        if (awayFromGimbal(m32)) {
            y = std::atan2(-m31, m33);
            z = std::atan2(-m12, m22);
        } else {
            y = 0.0;
            z = std::atan2(m21, m11);
        }
        break;
    // For the last three orders the middle element holds minus the sine of
    // the middle angle: Quaternion::setWithEuler followed by this gives the
    // angles back.
    case XZY:
        z = clampedAsin(-m12);
        if (awayFromGimbal(m12)) {
            x = std::atan2(m32, m22);
            y = std::atan2(m13, m11);
        } else {
            x = std::atan2(-m23, m33);
            y = 0.0;
        }
        break;
    case YXZ:
        x = clampedAsin(-m23);
        if (awayFromGimbal(m23)) {
            y = std::atan2(m13, m33);
            z = std::atan2(m21, m22);
        } else {
            y = std::atan2(-m31, m11);
            z = 0.0;
        }
        break;
    case ZYX:
        y = clampedAsin(-m31);
        if (awayFromGimbal(m31)) {
            x = std::atan2(m32, m33);
            z = std::atan2(m21, m11);
        } else {
            x = 0.0;
            z = std::atan2(-m12, m22);
        }
        break;
    default:
        break; // unknown order: angles unchanged
    }
}

void Euler::setWithQuaternion(const Quaternion& q, RotationOrder order_)
{
    // The conversion does not normalise q, so it should have length 1.
    Mat4 rotation(true);
    rotation.setWithQuaternion(q);
    setWithMat4(rotation, order_);
}

TAMREL_END_NAMESPACE
