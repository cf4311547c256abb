#pragma once

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// Degree/radian factors of the whole math library. The degree factor is the
// shortened literal every effect has always used; results depend on its bits.
constexpr double kDegreesToRadians = 0.017453292519943;
constexpr double kRadiansToDegrees = 57.29577951308232;

// Outcome of Vec2::intersect for two segments p1-p2 and p3-p4.
enum IntersectionResult {
    IntersectionParallel = 0,      // parallel and distinct; point set to (0, 0)
    IntersectionInside = 1,        // crossing lies on both segments
    IntersectionCoincident = 2,    // same line; point is the midpoint of p1-p2
    IntersectionOutsideFirst = 3,  // crossing lies outside p1-p2 only
    IntersectionOutsideSecond = 4, // crossing lies outside p3-p4 only
    IntersectionOutsideBoth = 5    // crossing lies outside both segments
};

// Two-dimensional vector of doubles. Angles taken or returned are degrees.
class Vec2 {
public:
    double x = 0.0;
    double y = 0.0;

    Vec2() = default;
    Vec2(double x, double y);

    // Comparison and classification.
    bool operator==(const Vec2& other) const;
    bool operator!=(const Vec2& other) const;
    bool equal(const Vec2& other, double tolerance) const;
    bool isZero() const;
    static bool equalWithTolerance(double x1, double y1, double x2, double y2, double tolerance);
    static bool equalWithTolerance(const Vec2& a, const Vec2& b, double tolerance);
    bool isCollinear(const Vec2& other) const;
    bool isOrthogonal(const Vec2& other) const;
    static bool isDuplicate(const Vec2& a, const Vec2& b);
    bool negligible() const;
    static bool negligible(double v);
    bool nonNegligible() const;

    // Setting and access.
    void set(double x, double y);
    void set(const Vec2& other);
    void setZero();
    void fromArray(const double* values, int index);
    double getX() const { return x; }
    double getY() const { return y; }
    void setX(double value) { x = value; }
    void setY(double value) { y = value; }

    // In-place arithmetic.
    void add(const Vec2& other);
    void add(double s);
    void sub(const Vec2& other);
    void sub(double s);
    void mult(const Vec2& other);
    void mult(double s);
    void divide(const Vec2& other);
    void divide(double s);
    void operator+=(const Vec2& other);
    void operator+=(double s);
    void operator-=(const Vec2& other);
    void operator-=(double s);
    void operator*=(const Vec2& other);
    void operator*=(double s);
    void operator/=(const Vec2& other);
    void operator/=(double s);

    // Arithmetic giving new vectors.
    Vec2 operator+(const Vec2& other) const;
    Vec2 operator+(double s) const;
    Vec2 operator-(const Vec2& other) const;
    Vec2 operator-(double s) const;
    Vec2 operator*(const Vec2& other) const;
    Vec2 operator*(double s) const;
    Vec2 operator/(const Vec2& other) const;
    Vec2 operator/(double s) const;
    Vec2 modulo(const Vec2& other) const;
    Vec2 operator%(const Vec2& other) const;
    Vec2 negate() const;
    double dot(const Vec2& other) const;
    Vec2 dotProduction(const Vec2& other) const; // component-wise product
    double cross(const Vec2& other) const;
    static double cross(double a, double b, double c, double d);
    static Vec2 lerp(const Vec2& a, const Vec2& b, double t);
    void getMin(const Vec2& other);
    void getMax(const Vec2& other);
    void clamp(const Vec2& lo, const Vec2& hi);
    void followSigns(const Vec2& reference);

    // Lengths, angles and rotation.
    double length() const;
    double lengthSquare() const;
    double distance(const Vec2& other) const;
    static double distanceSquared(const Vec2& a, const Vec2& b);
    void setLength(double length);
    void normalize();
    static double normalize(double* x, double* y);
    Vec2 normal() const;
    Vec2 perpindicularLeft() const;
    Vec2 perpindicularRight() const;
    void prepen();
    double slope() const;
    double getAngle() const;
    void setAngle(double degrees);
    double angleBetween(const Vec2& other) const;
    int getQuadrant() const;
    void rotate(double degrees);
    void rotateAround(double degrees, const Vec2& centre);
    Vec2 rotateRound(double degrees, const Vec2& centre) const;

    // Projection and plane geometry.
    Vec2 project(const Vec2& onto) const;
    double distanceToLine(const Vec2& a, const Vec2& b) const;
    double lineProjectionLength(const Vec2& a, const Vec2& b) const;
    static Vec2 centerToTopLefetPoint(const Vec2& p, const Vec2& size);
    static Vec2 topLeftToCenterPoint(const Vec2& p, const Vec2& size);
    static double signedArea(const Vec2& a, const Vec2& b, const Vec2& c);
    static bool intersecting(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);
    static bool oppositeQuadrant(const Vec2& a, const Vec2& b);
    static bool anchorOutwardD(const Vec2& v, const Vec2& p, const Vec2& q);
    static bool anchorOutward(Vec2& v, const Vec2& p, const Vec2& q, bool flag);
    static void anchorInward(Vec2& v, const Vec2& p, const Vec2& q);
    static IntersectionResult intersect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4,
                                        Vec2& point, double* ua, double* ub);
};

TAMREL_END_NAMESPACE
