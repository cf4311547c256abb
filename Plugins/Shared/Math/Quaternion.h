#pragma once

#include "TamrelNamespace.h"
#include "Math/Vec3.h"

TAMREL_BEGIN_NAMESPACE

class Euler;
class Mat4;

// Rotation quaternion (x, y, z, w), w the scalar part; angles are radians
// except getRotationAngle, which returns degrees.
class Quaternion {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

    Quaternion() = default; // identity
    Quaternion(double x, double y, double z); // w = 1
    Quaternion(double x, double y, double z, double w);
    Quaternion(const Vec3& axis, double angle); // axis used as given
    Quaternion(const Vec3& from, const Vec3& to);

    // Exact comparison of the four components.
    bool operator==(const Quaternion& other) const;
    bool operator!=(const Quaternion& other) const;

    void set(double x, double y, double z); // w unchanged
    void set(double x, double y, double z, double w);
    void set(const Vec3& axis, double angle); // axis normalised first
    void setWithDirection(const Vec3& from, const Vec3& to);
    void setWithMat4(const Mat4& m); // upper 3x3, expected unscaled
    void setWithEuler(const Euler& e);
    void setWithArray(const double* values, int index);
    void toArray(double* values, int index) const;

    void normalize(); // a zero quaternion becomes the identity
    void conjugate();
    void setInverse();
    double getRotationAngle() const; // degrees
    Vec3 getRotationAxis() const;
    double dot(const Quaternion& other) const;
    double lengthSq() const;
    double length() const;

    void multiply(const Quaternion& other); // this = this * other
    void premultiply(const Quaternion& other); // this = other * this
    void multiplyQuaternions(const Quaternion& a, const Quaternion& b); // this = a * b
    static Vec3 quaternionMulVec3(const Quaternion& q, const Vec3& v);

    // Spherical interpolation towards `to` along the shorter arc; expects
    // unit quaternions and does not normalise the result.
    void slerp(const Quaternion& to, double t);
    static Quaternion lerp(const Quaternion& a, const Quaternion& b, double t);
};

TAMREL_END_NAMESPACE
