/*
 * Implements a 2-D affine transform that maps x to a*x + c*y + e and y to b*x + d*y + f. The
 * in-place operations translate, scale, skew and rotate multiply on the right, so they act on a
 * point before the transform already held. Products go through setProduct, and points go through
 * the pointer form of transform.
 */
#include "Math/Affine.h"

#include <cmath>

TAMREL_BEGIN_NAMESPACE

Affine::Affine() : Affine(true) {}

// False gives the all-zero matrix, which sends every point to the origin and has no inverse.
Affine::Affine(bool identity)
{
    if (identity) set(1.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    else set(0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
}

Affine::Affine(double a_, double b_, double c_, double d_, double e_, double f_)
{
    set(a_, b_, c_, d_, e_, f_);
}

bool Affine::operator==(const Affine& other) const
{
    for (int i = 0; i < 6; ++i) {
        // The tolerance is absolute, and the negated test makes a NaN entry compare unequal, even
        // to itself.
        if (!(std::fabs(other.mValues[i] - mValues[i]) <= 1e-12)) return false;
    }
    return true;
}

bool Affine::operator!=(const Affine& other) const { return !(*this == other); }

void Affine::set(double a_, double b_, double c_, double d_, double e_, double f_)
{
    // Arguments come column by column but are stored row by row, as a, c, e and then b, d, f; code
    // that indexes mValues directly depends on this.
    mValues[0] = a_;
    mValues[1] = c_;
    mValues[2] = e_;
    mValues[3] = b_;
    mValues[4] = d_;
    mValues[5] = f_;
}

void Affine::set(const Vec2& anchor, const Vec2& position, const Vec2& scaleFactors,
                 double rotation)
{
    // Scales first, then rotates, and picks the offset so that `anchor` lands on `position`. With
    // anchor (10, 0), position (100, 50), scale (2, 2) and 90 degrees, the offset is (100, 30),
    // and (10, 0) maps to (100, 50).
    const double angle = rotation * kDegreesToRadians;
    const double s = std::sin(angle);
    const double c0 = std::cos(angle);
    const double a_ = scaleFactors.x * c0;
    const double b_ = scaleFactors.x * s;
    const double c_ = -s * scaleFactors.y;
    const double d_ = c0 * scaleFactors.y;
    const double e_ = position.x - (a_ * anchor.x + c_ * anchor.y);
    const double f_ = position.y - (b_ * anchor.x + d_ * anchor.y);
    set(a_, b_, c_, d_, e_, f_);
}

void Affine::setTranslate(double tx, double ty) { set(1.0, 0.0, 0.0, 1.0, tx, ty); }
void Affine::setScale(double sx, double sy) { set(sx, 0.0, 0.0, sy, 0.0, 0.0); }

void Affine::setSkewX(double degrees)
{
    set(1.0, 0.0, std::tan(degrees * kDegreesToRadians), 1.0, 0.0, 0.0);
}

void Affine::setSkewY(double degrees)
{
    set(1.0, std::tan(degrees * kDegreesToRadians), 0.0, 1.0, 0.0, 0.0);
}

void Affine::setRotate(double degrees)
{
    // Positive angles turn the x axis towards the y axis: 90 degrees takes (1, 0) to (0, 1).
    const double angle = degrees * kDegreesToRadians;
    const double s = std::sin(angle);
    const double c0 = std::cos(angle);
    set(c0, s, -s, c0, 0.0, 0.0);
}

void Affine::translate(double tx, double ty)
{
    // The offset passes through the existing linear part: after setScale(2, 2), translate(5, 0)
    // adds 10 to e.
    mValues[2] += a() * tx + c() * ty;
    mValues[5] += b() * tx + d() * ty;
}

void Affine::scale(double sx, double sy)
{
    set(a() * sx, b() * sx, c() * sy, d() * sy, e(), f());
}

void Affine::skewX(double degrees)
{
    const double t = std::tan(degrees * kDegreesToRadians);
    set(a(), b(), c() + a() * t, d() + b() * t, e(), f());
}

void Affine::skewY(double degrees)
{
    const double t = std::tan(degrees * kDegreesToRadians);
    set(a() + c() * t, b() + d() * t, c(), d(), e(), f());
}

void Affine::rotate(double degrees)
{
    const double angle = degrees * kDegreesToRadians;
    const double s = std::sin(angle);
    const double c0 = std::cos(angle);
    set(a() * c0 + c() * s, b() * c0 + d() * s, c() * c0 - a() * s, d() * c0 - b() * s, e(), f());
}

// Stores l times r, which applies r to a point first and l second. Either argument may be this
// object.
void Affine::setProduct(const Affine& l, const Affine& r)
{
    // All inputs are read into locals by set's arguments before anything is written.
    set(l.a() * r.a() + l.c() * r.b(),
        l.b() * r.a() + l.d() * r.b(),
        l.a() * r.c() + l.c() * r.d(),
        l.b() * r.c() + l.d() * r.d(),
        l.a() * r.e() + l.c() * r.f() + l.e(),
        l.b() * r.e() + l.d() * r.f() + l.f());
}

// Here `other` takes effect after the current transform; in premultiply it takes effect before it.
void Affine::multiply(const Affine& other) { setProduct(other, *this); }
void Affine::premultiply(const Affine& other) { setProduct(*this, other); }

bool Affine::inverse(Affine& out) const
{
    const double det = a() * d() - c() * b();
    // Near-singular matrices are refused and `out` is left as it was. A uniform scale of 0.0005
    // has determinant 0.00000025 and counts as singular.
    if (-1e-6 < det && det < 1e-6) return false;
    const double k = 1.0 / det;
    // Doubling plus an x offset of 10 inverts to a scale of 0.5 and an offset of -5.
    out.set(d() * k, -b() * k, -c() * k, a() * k, (c() * f() - d() * e()) * k,
            (b() * e() - a() * f()) * k);
    return true;
}

Affine Affine::getInverse() const
{
    Affine result;
    // A singular matrix yields the identity, so a caller that must tell the cases apart uses
    // inverse() instead.
    if (!inverse(result)) result = Affine(true);
    return result;
}

double Affine::averageScale() const
{
    // Rounded to four decimals in single precision.
    const double sx = std::sqrt(a() * a() + b() * b());
    // These are the lengths of the transformed unit axes, so rotation does not affect them and
    // mirroring loses its sign. Lengths 2 and 3 average to 2.5.
    const double sy = std::sqrt(c() * c() + d() * d());
    const float v = static_cast<float>((sx + sy) * 0.5 * 10000.0);
    return std::round(v) / 10000.0f;
}

void Affine::transform(Vec2& p) const { transform(p.x, p.y); }

Vec2 Affine::getTransform(const Vec2& p) const
{
    Vec2 result = p;
    transform(result);
    return result;
}

void Affine::transform(double x, double y, double* outX, double* outY) const
{
    // Both results are computed before either is written, so the outputs may be the caller's own
    // input variables, as in the reference overload below.
    const double tx = a() * x + c() * y + e();
    const double ty = b() * x + d() * y + f();
    *outX = tx;
    *outY = ty;
}

void Affine::transform(double& x, double& y) const { transform(x, y, &x, &y); }

TAMREL_END_NAMESPACE
