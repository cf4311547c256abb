#pragma once

#include "TamrelNamespace.h"
#include "Math/Vec2.h"

TAMREL_BEGIN_NAMESPACE

// 2-D affine transform mapping (x, y) to (a x + c y + e, b x + d y + f),
// i.e. the upper two rows [a c e; b d f] of a 3x3 matrix for column
// vectors. Stored row by row (a, c, e, b, d, f) while constructors and set
// take a, b, c, d, e, f. Angles are degrees.
class Affine {
public:
    Affine(); // identity
    explicit Affine(bool identity); // true: identity; false: all zero
    Affine(double a, double b, double c, double d, double e, double f);

    double a() const { return mValues[0]; }
    double c() const { return mValues[1]; }
    double e() const { return mValues[2]; }
    double b() const { return mValues[3]; }
    double d() const { return mValues[4]; }
    double f() const { return mValues[5]; }
    // The six values in storage order a, c, e, b, d, f.
    const double* data() const { return mValues; }

    // Equal when every element differs by at most 1e-12.
    bool operator==(const Affine& other) const;
    bool operator!=(const Affine& other) const;

    void set(double a, double b, double c, double d, double e, double f);
    // Layer transform T(position) R(rotation) S(scale) T(-anchor): the anchor
    // lands on the position; scale and rotation happen about the anchor.
    void set(const Vec2& anchor, const Vec2& position, const Vec2& scale, double rotation);
    void setTranslate(double tx, double ty);
    void setScale(double sx, double sy);
    void setSkewX(double degrees);
    void setSkewY(double degrees);
    void setRotate(double degrees);

    // M = M x N for an elementary N (N applies first).
    void translate(double tx, double ty);
    void scale(double sx, double sy);
    void skewX(double degrees);
    void skewY(double degrees);
    void rotate(double degrees);

    void multiply(const Affine& other);    // M = other x M: other applies after M
    void premultiply(const Affine& other); // M = M x other: other applies before M

    // false when |determinant| < 1e-6 (out untouched). The threshold is
    // absolute, so very small scales count as singular.
    bool inverse(Affine& out) const;
    Affine getInverse() const; // identity when singular
    double averageScale() const;

    void transform(Vec2& p) const;
    Vec2 getTransform(const Vec2& p) const;
    void transform(double x, double y, double* outX, double* outY) const;
    void transform(double& x, double& y) const;

private:
    // Matrix product left x right, either of which may be *this.
    void setProduct(const Affine& left, const Affine& right);

    double mValues[6];
};

TAMREL_END_NAMESPACE
