#pragma once

#include "TamrelNamespace.h"
#include "Math/Color.h"
#include "Math/Vec2.h"
#include "Math/Vec3.h"
#include "Math/Vec4.h"

TAMREL_BEGIN_NAMESPACE

// Barycentric weights of a point P in the triangle A, B, C:
// P = wA A + wB B + wC C. A colour counts as the 4-D point (r, g, b, a).
// A degenerate triangle gives infinite or NaN weights.
class Barycentric {
public:
    double wA = 0.0;
    double wB = 0.0;
    double wC = 0.0;

    Barycentric(double wA, double wB, double wC);
    Barycentric(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& p);
    Barycentric(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& p);
    Barycentric(const Vec4& a, const Vec4& b, const Vec4& c, const Vec4& p);
    Barycentric(const Color& a, const Color& b, const Color& c, const Color& p);

    bool isInside() const;

    Vec2 interpolate(const Vec2& a, const Vec2& b, const Vec2& c) const;
    Vec3 interpolate(const Vec3& a, const Vec3& b, const Vec3& c) const;
    Vec4 interpolate(const Vec4& a, const Vec4& b, const Vec4& c) const;
    Color interpolate(const Color& a, const Color& b, const Color& c) const;
};

TAMREL_END_NAMESPACE
