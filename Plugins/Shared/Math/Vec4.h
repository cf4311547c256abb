#pragma once

#include "TamrelNamespace.h"
#include "Math/Vec3.h"

TAMREL_BEGIN_NAMESPACE

// Four-dimensional vector of doubles: homogeneous points, matrix rows and
// columns, four-component uniforms.
class Vec4 {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;

    Vec4() = default;
    Vec4(double x, double y, double z, double w);
    Vec4(const Vec3& v, double w);

    // Equality is Euclidean: squared distance below 1e-24 (tolerance^2).
    bool operator==(const Vec4& other) const;
    bool operator!=(const Vec4& other) const;
    bool equal(const Vec4& other, double tolerance) const;
    bool isZero() const;
    void setZero();
    void set(double x, double y, double z, double w);
    Vec3 getVec3() const;

    void add(const Vec4& other);
    void add(double s);
    void sub(const Vec4& other);
    void sub(double s);
    void mult(const Vec4& other);
    void mult(double s);
    void divide(const Vec4& other);
    void divide(double s);
    void operator+=(const Vec4& other);
    void operator+=(double s);
    void operator-=(const Vec4& other);
    void operator-=(double s);
    void operator*=(const Vec4& other);
    void operator*=(double s);
    void operator/=(const Vec4& other);
    void operator/=(double s);

    Vec4 operator+(const Vec4& other) const;
    Vec4 operator+(double s) const;
    Vec4 operator-(const Vec4& other) const;
    Vec4 operator-(double s) const;
    Vec4 operator*(const Vec4& other) const;
    Vec4 operator*(double s) const;
    Vec4 operator/(const Vec4& other) const;
    Vec4 operator/(double s) const;
    Vec4 negate() const;
    Vec4 invert() const;

    double distance(const Vec4& other) const;
    double length() const;
    double lengthSquare() const;
    double lengthManhattan() const;
    double dot(const Vec4& other) const;
    void setLength(double length);
    void normalize();

    // Spherical interpolation along the shorter arc; the result is unit
    // length except at t == 0 and t == 1, which return a and b unchanged.
    static Vec4 lerp(const Vec4& a, const Vec4& b, double t);
};

TAMREL_END_NAMESPACE
