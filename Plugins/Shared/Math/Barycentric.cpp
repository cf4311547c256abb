/*
 * Finds the weights of a point in a triangle from dot products of edges, so one template serves
 * 2-D, 3-D and 4-D points, and blends corner values by those weights.
 */
#include "Math/Barycentric.h"

TAMREL_BEGIN_NAMESPACE

namespace {
Vec4 toVec4(const Color& c) { return Vec4(c.r(), c.g(), c.b(), c.a()); }

// Shared by every vector type with operator- and dot.
template <typename V>
void weightsOf(const V& a, const V& b, const V& c, const V& p, double& wA, double& wB, double& wC)
{
    // Edges start at c, which leaves a 2x2 system for wA and wB. A point off the triangle's plane
    // gets the weights of its perpendicular projection.
    const V eB = b - c;
    const V eA = a - c;
    const V eP = p - c;
    const double dBB = eB.dot(eB);
    const double dBA = eB.dot(eA);
    const double dAA = eA.dot(eA);
    const double dBP = eB.dot(eP);
    const double dAP = eA.dot(eP);
    // With a = (1, 0), b = (0, 1), c = (0, 0) this is 1, and p = (0.25, 0.5) gets the weights
    // 0.25, 0.5, 0.25.
    const double m = dBB * dAA - dBA * dBA;
    wA = (dBB * dAP - dBA * dBP) / m;
    wB = (dAA * dBP - dBA * dAP) / m;
    wC = 1.0 - wA - wB;
}
} // namespace

Barycentric::Barycentric(double wA_, double wB_, double wC_) : wA(wA_), wB(wB_), wC(wC_) {}

Barycentric::Barycentric(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& p)
{
    weightsOf(a, b, c, p, wA, wB, wC);
}

Barycentric::Barycentric(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& p)
{
    weightsOf(a, b, c, p, wA, wB, wC);
}

Barycentric::Barycentric(const Vec4& a, const Vec4& b, const Vec4& c, const Vec4& p)
{
    weightsOf(a, b, c, p, wA, wB, wC);
}

Barycentric::Barycentric(const Color& a, const Color& b, const Color& c, const Color& p)
{
    weightsOf(toVec4(a), toVec4(b), toVec4(c), toVec4(p), wA, wB, wC);
}

bool Barycentric::isInside() const
{
    // wC <= 1 follows when the weights add up to 1, so it is not tested. NaN fails these
    // comparisons and counts as outside.
    return wA >= 0.0 && wA <= 1.0 && wB >= 0.0 && wB <= 1.0 && wC >= 0.0;
}

Vec2 Barycentric::interpolate(const Vec2& a, const Vec2& b, const Vec2& c) const
{
    return a * wA + b * wB + c * wC;
}

Vec3 Barycentric::interpolate(const Vec3& a, const Vec3& b, const Vec3& c) const
{
    return a * wA + b * wB + c * wC;
}

Vec4 Barycentric::interpolate(const Vec4& a, const Vec4& b, const Vec4& c) const
{
    return a * wA + b * wB + c * wC;
}

Color Barycentric::interpolate(const Color& a, const Color& b, const Color& c) const
{
    return a * wA + b * wB + c * wC;
}

TAMREL_END_NAMESPACE
