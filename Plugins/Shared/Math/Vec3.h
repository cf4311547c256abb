/*
 * Declares a vector of three doubles with the arithmetic, measures and transforms that work on it.
 * The non-const methods here work on the vector itself and return nothing, while the const ones
 * leave it as it was and give their result separately. A caller that still needs the old
 * components must copy the vector before an in-place call.
 */
#pragma once

#include "TamrelNamespace.h"
#include "Math/Vec2.h"

TAMREL_BEGIN_NAMESPACE

class Mat4;
// Like Mat4, used here only in reference parameters, so a forward declaration is enough; code that
// touches the members of either needs the full definition.
class Quaternion;

// Difference a - b wrapped into one period: at most one period is added or
// taken, so the result lies in [-period/2, period/2] when |a - b| <= 1.5 periods.
double cyclicDifference(double a, double b, double period);

// Three-dimensional vector of doubles. Angles are radians.
class Vec3 {
public:
    // The initialisers make a default-constructed vector (0, 0, 0) rather than leaving its
    // components indeterminate.
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Vec3() = default;
    // Being explicit, this keeps a lone double from silently turning into a vector where a Vec3 is
    // expected.
    explicit Vec3(double s);
    Vec3(const Vec2& v, double z);
    Vec3(double x, double y, double z);

    // Comparison and setting.
    bool operator==(const Vec3& other) const;
    bool operator!=(const Vec3& other) const;
    bool equal(const Vec3& other, double tolerance) const;
    bool isZero() const;
    int largestAbsComponent() const;
    void set(const Vec2& v, double z);
    void set(double x, double y, double z);
    void set(int index, double value); // 0 -> x, 1 -> y, anything else -> z
    void setZero();
    void fromArray(const double* values, int index);
    void toArray(double* values, int index) const;
    Vec2 getVec2() const;

    // In-place arithmetic.
    void add(const Vec3& other);
    void add(double s);
    void sub(const Vec3& other);
    void sub(double s);
    void mult(const Vec3& other);
    void mult(double s);
    void divide(const Vec3& other);
    void divide(double s);
    // The compound operators return void, so a += b stands as a statement and cannot be chained or
    // used as a value.
    void operator+=(const Vec3& other);
    void operator+=(double s);
    void operator-=(const Vec3& other);
    void operator-=(double s);
    void operator*=(const Vec3& other);
    void operator*=(double s);
    void operator/=(const Vec3& other);
    void operator/=(double s);

    // Arithmetic giving new vectors.
    Vec3 operator+(const Vec3& other) const;
    Vec3 operator+(double s) const;
    Vec3 operator-(const Vec3& other) const;
    Vec3 operator-(double s) const;
    Vec3 operator*(const Vec3& other) const;
    Vec3 operator*(double s) const;
    Vec3 operator/(const Vec3& other) const;
    Vec3 operator/(double s) const;

    double dot(const Vec3& other) const;
    Vec3 cross(const Vec3& other) const;
    double angleBetween(const Vec3& other) const;
    double length() const;
    double lengthSquare() const;
    double distance(const Vec3& other) const;
    double distanceSquare(const Vec3& other) const;
    void setNegate();
    Vec3 negate() const;
    void setInvert();
    Vec3 invert() const;
    void setLength(double length);
    void normalize();
    void ortho(const Vec3& v);
    Vec3 rotationalDifference(const Vec3& other) const;
    static Vec3 lerp(const Vec3& a, const Vec3& b, double t);
    // Despite the "get", this and getMax() return nothing and take a const argument, so the
    // outcome can only land in this vector.
    void getMin(const Vec3& other);
    void getMax(const Vec3& other);
    void clamp(const Vec3& lo, const Vec3& hi);
    Vec3 floor() const;

    // With matrices (element order of Mat4) and rotations.
    void applyMatrix4(const Mat4& m);
    void applyProjection(const Mat4& m);
    void transformDirection(const Mat4& m);
    void setFromMatrixPosition(const Mat4& m);
    void setFromMatrixColumn(const Mat4& m, int column);
    void applyQuaternion(const Quaternion& q);
};

TAMREL_END_NAMESPACE
