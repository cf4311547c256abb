/*
 * Keeps a 4x4 matrix for column vectors in column-major order: row r, column c sits at index 4 * c
 * + r, and a translation occupies indices 12 to 14. Methods such as setTranslate replace the
 * contents, while translate, scale and the rotate methods multiply on the right, so the latest
 * call acts on a point first. Products and transposes are built in a local buffer, which lets the
 * output be an input. The compose and decompose methods convert between the matrix and a position,
 * quaternion and scale.
 */
#include "Math/Mat4.h"

#include <cmath>

TAMREL_BEGIN_NAMESPACE

namespace {
// Absolute tolerance of operator==. It does not grow with the elements, so large entries must
// agree far more closely in relative terms than small ones.
constexpr double kEpsilon = 1e-12;

// Adjugate (transposed cofactors) of m into adj; returns the determinant.
// Storage-order independent: the adjugate of the transpose is the transpose
// of the adjugate.
double adjugate(const double* m, double* adj)
{
    // Each entry is the signed 3x3 determinant left after removing one row and one column, written
    // straight to its transposed place. m is read until the end, so adj must not overlap it.
    adj[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    adj[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    adj[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    adj[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    adj[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    adj[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    adj[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    adj[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    adj[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
             m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    adj[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    adj[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    adj[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    adj[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    adj[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
             m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    adj[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
              m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    adj[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
              m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along elements 0 to 3, whose cofactors sit at adj 0, 4, 8 and 12 because of the
    // transposition. For the diagonal 2, 3, 4, 1, adj[0] is 12 and the result is 24.
    return m[0] * adj[0] + m[1] * adj[4] + m[2] * adj[8] + m[3] * adj[12];
}
} // namespace

Mat4::Mat4() { setIdentity(); }

Mat4::Mat4(bool identity)
{
    if (identity) setIdentity();
    else setZero();
}

Mat4::Mat4(double v0, double v1, double v2, double v3, double v4, double v5, double v6, double v7,
           double v8, double v9, double v10, double v11, double v12, double v13, double v14,
           double v15, bool columnMajor)
{
    const double values[16] = {v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15};
    *this = Mat4(values, columnMajor);
}

// v must hold 16 values. Column-major input already has the storage layout; row-major input goes
// through set, so v[3] lands at index 12.
Mat4::Mat4(const double* v, bool columnMajor)
{
    if (columnMajor) {
        for (int i = 0; i < 16; ++i) mElements[i] = v[i];
    } else {
        set(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13],
            v[14], v[15]);
    }
}

Mat4::Mat4(const Vec4& v0, const Vec4& v1, const Vec4& v2, const Vec4& v3, bool asRows)
{
    const Vec4* vectors[4] = {&v0, &v1, &v2, &v3};
    for (int i = 0; i < 4; ++i) {
        if (asRows) setRow(i, *vectors[i]);
        else setColumn(i, *vectors[i]);
    }
}

bool Mat4::operator==(const Mat4& other) const
{
    for (int i = 0; i < 16; ++i) {
        // Written so that a NaN element is never equal.
        if (!(std::fabs(other.mElements[i] - mElements[i]) <= kEpsilon)) return false;
    }
    return true;
}

bool Mat4::operator!=(const Mat4& other) const { return !(*this == other); }

void Mat4::setZero()
{
    for (double& e : mElements) e = 0.0;
}

void Mat4::setIdentity()
{
    setZero();
    mElements[0] = mElements[5] = mElements[10] = mElements[15] = 1.0;
}

Mat4 Mat4::identity() { return Mat4(true); }

// The arguments read like the matrix on paper, row by row, and are scattered here to their
// column-major places.
void Mat4::set(double r0c0, double r0c1, double r0c2, double r0c3, double r1c0, double r1c1,
               double r1c2, double r1c3, double r2c0, double r2c1, double r2c2, double r2c3,
               double r3c0, double r3c1, double r3c2, double r3c3)
{
    double* m = mElements;
    m[0] = r0c0; m[4] = r0c1; m[8] = r0c2; m[12] = r0c3;
    m[1] = r1c0; m[5] = r1c1; m[9] = r1c2; m[13] = r1c3;
    m[2] = r2c0; m[6] = r2c1; m[10] = r2c2; m[14] = r2c3;
    m[3] = r3c0; m[7] = r3c1; m[11] = r3c2; m[15] = r3c3;
}

void Mat4::setTranslate(const Vec3& t) { setTranslate(t.x, t.y, t.z); }

void Mat4::setTranslate(double x, double y, double z)
{
    setIdentity();
    mElements[12] = x;
    mElements[13] = y;
    mElements[14] = z;
}

void Mat4::setScale(const Vec3& s) { setScale(s.x, s.y, s.z); }

void Mat4::setScale(double x, double y, double z)
{
    setZero();
    mElements[0] = x;
    mElements[5] = y;
    mElements[10] = z;
    mElements[15] = 1.0;
}

// The angle is in radians and the axis may have any length. A quarter turn about Z gives c = 0 and
// s = 1, so column 0 becomes (0, 1, 0): X turns to Y.
void Mat4::setRotation(double angle, const Vec3& axis)
{
    Vec3 unit = axis;
    unit.normalize(); // a zero axis becomes unit X
    const double x = unit.x, y = unit.y, z = unit.z;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    double* m = mElements;
    m[0] = c + t * x * x;
    m[1] = t * x * y + s * z;
    m[2] = t * x * z - s * y;
    m[4] = t * x * y - s * z;
    m[5] = c + t * y * y;
    m[6] = t * y * z + s * x;
    m[8] = t * x * z + s * y;
    m[9] = t * y * z - s * x;
    m[10] = c + t * z * z;
    // Clears the translation and the bottom row too, so nothing of an earlier transform remains.
    m[3] = m[7] = m[11] = m[12] = m[13] = m[14] = 0.0;
    m[15] = 1.0;
}

void Mat4::setRotation(double angle, double x, double y, double z)
{
    setRotation(angle, Vec3(x, y, z));
}

void Mat4::setXRotation(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    setIdentity();
    mElements[5] = c;
    mElements[6] = s;
    mElements[9] = -s;
    mElements[10] = c;
}

void Mat4::setYRotation(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    setIdentity();
    mElements[0] = c;
    // The minus sign sits on the other side of the diagonal than for X and Z, because a positive
    // turn about Y takes Z to X: column 2 is (s, 0, c).
    mElements[2] = -s;
    mElements[8] = s;
    mElements[10] = c;
}

void Mat4::setZRotation(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    setIdentity();
    mElements[0] = c;
    mElements[1] = s;
    mElements[4] = -s;
    mElements[5] = c;
}

void Mat4::setPerspective(double fovy, double aspect, double nearPlane, double farPlane)
{
    // fovy is the full vertical angle in radians. At 90 degrees f is 1, so a point 10 away reaches
    // the edge of the view at height 10.
    const double f = 1.0 / std::tan(fovy * 0.5);
    setZero();
    mElements[0] = f / aspect;
    mElements[5] = f;
    // After the division by w, depth runs from -1 at the near plane to 1 at the far plane. With
    // planes 1 and 3, elements 10 and 14 are -2 and -3: z = -1 gives (2 - 3) / 1 = -1 and z = -3
    // gives (6 - 3) / 3 = 1.
    mElements[10] = (nearPlane + farPlane) / (nearPlane - farPlane);
    // Makes w equal to -z, the distance in front of the eye, so that dividing by w shrinks distant
    // points.
    mElements[11] = -1.0;
    mElements[14] = 2.0 * farPlane * nearPlane / (nearPlane - farPlane);
}

void Mat4::setFrustum(double l, double r, double b, double t, double n, double f)
{
    setZero();
    mElements[0] = 2.0 * n / (r - l);
    mElements[5] = 2.0 * n / (t - b);
    // This term and the next are 0 for a window centred on the view axis. With l = 0 and r = 2 it
    // is 1, which moves x = 0 on the near plane to the left edge, -1.
    mElements[8] = (r + l) / (r - l);
    mElements[9] = (t + b) / (t - b);
    mElements[10] = -(f + n) / (f - n);
    mElements[11] = -1.0;
    mElements[14] = -2.0 * f * n / (f - n);
}

// The top bound comes before the bottom one here, the reverse of setFrustum. There is no
// perspective: w stays 1.
void Mat4::setOrtho(double l, double r, double t, double b, double n, double f)
{
    setZero();
    mElements[0] = 2.0 / (r - l);
    mElements[5] = 2.0 / (t - b);
    // n and f are distances along negative Z, so z = -n maps to -1 and z = -f to 1.
    mElements[10] = -2.0 / (f - n);
    mElements[12] = -(r + l) / (r - l);
    mElements[13] = -(t + b) / (t - b);
    mElements[14] = -(f + n) / (f - n);
    mElements[15] = 1.0;
}

// Writes only the upper 3x3 block. The translation and the bottom row keep their earlier values,
// and eye serves just to find the direction. The columns are the axes of the viewer, with Z
// pointing from the target back to the eye, so this is the viewer's orientation and not its
// inverse.
void Mat4::setLookAt(Vec3 eye, Vec3 target, Vec3 up)
{
    Vec3 z = eye - target;
    z.normalize(); // eye on the target: unit X
    if (z.lengthSquare() == 0.0) z.z = 1.0;

    Vec3 x = up.cross(z);
    x.normalize(); // up parallel to the view direction: unit X
    if (x.lengthSquare() == 0.0) {
        z.z += static_cast<double>(0.0001f); // z stays unnormalised
        x = up.cross(z);
        x.normalize();
    }

    // z and x are normally perpendicular unit vectors, so y needs no normalising. The order z
    // cross x keeps the three axes right-handed.
    const Vec3 y = z.cross(x);

    double* m = mElements;
    m[0] = x.x; m[1] = x.y; m[2] = x.z;
    m[4] = y.x; m[5] = y.y; m[6] = y.z;
    m[8] = z.x; m[9] = z.y; m[10] = z.z;
}

void Mat4::setLookAt(double eyeX, double eyeY, double eyeZ, double targetX, double targetY,
                     double targetZ, double upX, double upY, double upZ)
{
    setLookAt(Vec3(eyeX, eyeY, eyeZ), Vec3(targetX, targetY, targetZ), Vec3(upX, upY, upZ));
}

void Mat4::setWithAffine(const Affine& affine)
{
    // Sets the z row and column to identity, so z passes through unchanged while e and f become
    // the translation. getAffine reads back the same six elements.
    setIdentity();
    mElements[0] = affine.a();
    mElements[1] = affine.b();
    mElements[4] = affine.c();
    mElements[5] = affine.d();
    mElements[12] = affine.e();
    mElements[13] = affine.f();
}

Mat4 Mat4::getHostToGLConversionMatrix(double width, double height)
{
    Mat4 m;
    // Moves the origin from a corner to the centre and flips y and z. For 800 by 600, (0, 0) goes
    // to (-400, 300) and (800, 600) goes to (400, -300).
    m.set(1.0, 0.0, 0.0, -width * 0.5,
          0.0, -1.0, 0.0, height * 0.5,
          0.0, 0.0, -1.0, 0.0,
          0.0, 0.0, 0.0, 1.0);
    return m;
}

void Mat4::translate(double x, double y, double z)
{
    // Column 3 += x column 0 + y column 1 + z column 2: the same sums as the
    // full product with T(x, y, z).
    double* m = mElements;
    // Only column 3 is written and it enters each sum just once, so no copy is needed. Row 3 is
    // included so that projective matrices come out right as well.
    for (int r = 0; r < 4; ++r) m[12 + r] += x * m[r] + y * m[4 + r] + z * m[8 + r];
}

void Mat4::translate(const Vec3& t) { translate(t.x, t.y, t.z); }
// The w of the vector is ignored here, as it is in the Vec4 forms of scale and rotate.
void Mat4::translate(const Vec4& t) { translate(t.x, t.y, t.z); }

void Mat4::scale(double x, double y, double z)
{
    double* m = mElements;
    // Multiplying by a scale on the right stretches whole columns. Column 3 is left alone, so a
    // translation already in the matrix is not scaled.
    for (int r = 0; r < 4; ++r) {
        m[r] *= x;
        m[4 + r] *= y;
        m[8 + r] *= z;
    }
}

void Mat4::scale(const Vec3& s) { scale(s.x, s.y, s.z); }
void Mat4::scale(const Vec4& s) { scale(s.x, s.y, s.z); }

void Mat4::rotate(double angle, double x, double y, double z) { rotate(angle, Vec3(x, y, z)); }

void Mat4::rotate(double angle, const Vec3& axis)
{
    Mat4 rotation;
    rotation.setRotation(angle, axis);
    mult(rotation);
}

void Mat4::rotate(double angle, const Vec4& axis) { rotate(angle, axis.getVec3()); }

void Mat4::rotateX(double angle)
{
    Mat4 rotation;
    rotation.setXRotation(angle);
    mult(rotation);
}

void Mat4::rotateY(double angle)
{
    Mat4 rotation;
    rotation.setYRotation(angle);
    mult(rotation);
}

void Mat4::rotateZ(double angle)
{
    Mat4 rotation;
    rotation.setZRotation(angle);
    mult(rotation);
}

// Becomes *this x m, so m applies to a point before the present transform.
void Mat4::mult(const Mat4& m) { mult(*this, m, *this); }

void Mat4::mult(const Mat4& a, const Mat4& b, Mat4& out)
{
    // out may be a or b, as in the one-argument mult. Writing to it directly would change elements
    // that later sums still read.
    double result[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = a.mElements[r] * b.mElements[4 * c];
            for (int k = 1; k < 4; ++k) sum += a.mElements[4 * k + r] * b.mElements[4 * c + k];
            result[4 * c + r] = sum;
        }
    }
    for (int i = 0; i < 16; ++i) out.mElements[i] = result[i];
}

Mat4 Mat4::operator*(const Mat4& m) const
{
    Mat4 out;
    mult(*this, m, out);
    return out;
}

Vec4 Mat4::transform(double x, double y, double z, double w) const
{
    const double* m = mElements;
    return Vec4(m[0] * x + m[4] * y + m[8] * z + m[12] * w,
                m[1] * x + m[5] * y + m[9] * z + m[13] * w,
                m[2] * x + m[6] * y + m[10] * z + m[14] * w,
                m[3] * x + m[7] * y + m[11] * z + m[15] * w);
}

Vec4 Mat4::operator*(const Vec4& v) const { return transform(v.x, v.y, v.z, v.w); }
Vec4 Mat4::mult(const Vec4& v) const { return transform(v.x, v.y, v.z, v.w); }
// A point gets w = 1 so that the translation applies. The resulting w is dropped without dividing,
// which suits affine matrices; use multAndProject for projective ones.
Vec3 Mat4::operator*(const Vec3& v) const { return transform(v.x, v.y, v.z, 1.0).getVec3(); }
Vec3 Mat4::mult(const Vec3& v) const { return transform(v.x, v.y, v.z, 1.0).getVec3(); }

Vec3 Mat4::multWithoutTranslate(const Vec3& v) const
{
    // w = 0 cancels column 3, as a direction or an offset needs.
    return transform(v.x, v.y, v.z, 0.0).getVec3();
}

Vec3 Mat4::multAndProject(const Vec3& v) const
{
    const Vec4 p = transform(v.x, v.y, v.z, 1.0);
    // p.w must not be 0. With a matrix from setPerspective w is -z, so points in the plane of the
    // eye have no projection.
    return p.getVec3() * (1.0 / p.w);
}

Mat4 Mat4::operator+(const Mat4& m) const
{
    Mat4 out;
    add(*this, m, out);
    return out;
}

Mat4 Mat4::operator-(const Mat4& m) const
{
    Mat4 out;
    subtract(*this, m, out);
    return out;
}

// Unlike scale, this multiplies all 16 elements, w row included, so for a nonzero s multAndProject
// still gives the same point.
Mat4 Mat4::operator*(double s) const
{
    Mat4 out;
    for (int i = 0; i < 16; ++i) out.mElements[i] = mElements[i] * s;
    return out;
}

void Mat4::add(const Mat4& m) { add(*this, m, *this); }
void Mat4::subtract(const Mat4& m) { subtract(*this, m, *this); }

void Mat4::add(const Mat4& a, const Mat4& b, Mat4& out)
{
    // Each output depends only on the inputs at the same index, so out may be a or b without a
    // buffer.
    for (int i = 0; i < 16; ++i) out.mElements[i] = a.mElements[i] + b.mElements[i];
}

void Mat4::subtract(const Mat4& a, const Mat4& b, Mat4& out)
{
    for (int i = 0; i < 16; ++i) out.mElements[i] = a.mElements[i] - b.mElements[i];
}

Vec4 Mat4::getRow(int row) const
{
    // Neighbours in a row lie 4 elements apart. Neither this nor the other row and column
    // accessors check the index, which must be 0 to 3.
    return Vec4(mElements[row], mElements[row + 4], mElements[row + 8], mElements[row + 12]);
}

void Mat4::setRow(int row, const Vec4& v)
{
    mElements[row] = v.x;
    mElements[row + 4] = v.y;
    mElements[row + 8] = v.z;
    mElements[row + 12] = v.w;
}

Vec4 Mat4::getColumn(int column) const
{
    const double* c = mElements + 4 * column;
    return Vec4(c[0], c[1], c[2], c[3]);
}

void Mat4::setColumn(int column, const Vec4& v)
{
    double* c = mElements + 4 * column;
    c[0] = v.x;
    c[1] = v.y;
    c[2] = v.z;
    c[3] = v.w;
}

void Mat4::position(const Vec3& p)
{
    // Replaces the translation outright, whereas translate adds an offset measured along the
    // matrix's own axes.
    mElements[12] = p.x;
    mElements[13] = p.y;
    mElements[14] = p.z;
}

Affine Mat4::getAffine() const
{
    // Drops the z row and column and the bottom row, so depth and perspective are lost.
    return Affine(mElements[0], mElements[1], mElements[4], mElements[5], mElements[12],
                  mElements[13]);
}

void Mat4::setTranspose() { transpose(*this); }

void Mat4::transpose(Mat4& out) const
{
    // Without the buffer, setTranspose would overwrite elements before they were moved.
    double result[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) result[4 * r + c] = mElements[4 * c + r];
    for (int i = 0; i < 16; ++i) out.mElements[i] = result[i];
}

bool Mat4::getInverse(Mat4& out) const
{
    double adj[16];
    const double det = adjugate(mElements, adj);
    // Only an exact zero counts as singular. A uniform scale of 0.001 has the determinant 1e-9 and
    // is still inverted, unlike in Affine::inverse with its absolute threshold.
    if (det == 0.0) {
        out.setIdentity();
        return false;
    }
    const double inverseDet = 1.0 / det;
    // adj is separate from mElements, so out may be this matrix.
    for (int i = 0; i < 16; ++i) out.mElements[i] = adj[i] * inverseDet;
    return true;
}

double Mat4::determinant() const
{
    double adj[16];
    return adjugate(mElements, adj);
}

double Mat4::getMaxScaleOnAxis() const
{
    // The first three columns are the images of the unit axes, so their lengths are the scales.
    // Squares are compared and one root is taken at the end: scales 2, 3, 1 give 9, then 3.
    // Mirroring does not show in the result.
    double largest = 0.0;
    for (int c = 0; c < 3; ++c) {
        const double* col = mElements + 4 * c;
        const double lengthSquare = col[0] * col[0] + col[1] * col[1] + col[2] * col[2];
        if (lengthSquare > largest) largest = lengthSquare;
    }
    return std::sqrt(largest);
}

void Mat4::setWithQuaternion(const Quaternion& q)
{
    // q must have length 1 for a pure rotation. (0, 0, 0.6, 0.8) gives m[0] = 1 - 0.72 = 0.28 and
    // m[1] = 0.96, a column of length 1.
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    double* m = mElements;
    m[0] = 1.0 - 2.0 * (y * y + z * z);
    m[1] = 2.0 * (x * y + z * w);
    m[2] = 2.0 * (x * z - y * w);
    m[4] = 2.0 * (x * y - z * w);
    m[5] = 1.0 - 2.0 * (x * x + z * z);
    m[6] = 2.0 * (y * z + x * w);
    m[8] = 2.0 * (x * z + y * w);
    m[9] = 2.0 * (y * z - x * w);
    m[10] = 1.0 - 2.0 * (x * x + y * y);
    m[3] = m[7] = m[11] = m[12] = m[13] = m[14] = 0.0;
    m[15] = 1.0;
}

void Mat4::compose(const Vec3& position, const Quaternion& q, const Vec3& scale)
{
    // Scaling the columns of the rotation makes the scale act on a point before the turn. The
    // position has to be stored after this call, which clears column 3.
    setWithQuaternion(q);
    double* m = mElements;
    for (int r = 0; r < 4; ++r) {
        m[r] *= scale.x;
        m[4 + r] *= scale.y;
        m[8 + r] *= scale.z;
    }
    m[12] = position.x;
    m[13] = position.y;
    m[14] = position.z;
    m[15] = 1.0;
}

void Mat4::compose(const Vec3& anchor, const Vec3& position, const Quaternion& q, const Vec3& scale)
{
    // T(position) R(q) S(scale) T(-anchor), built as T(position) R T(-anchor * scale)
    // followed by the scale of the axes.
    const Vec3 scaledAnchor = anchor * scale;
    Mat4 translation;
    translation.setTranslate(position);
    Mat4 rotation;
    rotation.setWithQuaternion(q);
    mult(translation, rotation, *this);

    double* m = mElements;
    // The columns are still unscaled here, hence the anchor scaled in advance; after the loop
    // below it would be scaled twice. Along one axis without rotation, anchor 2, position 10 and
    // scale 3 give 10 - 6 = 4, and the anchor lands on 3 * 2 + 4 = 10.
    for (int r = 0; r < 4; ++r)
        m[12 + r] -= scaledAnchor.x * m[r] + scaledAnchor.y * m[4 + r] + scaledAnchor.z * m[8 + r];

    const double factors[3] = {scale.x, scale.y, scale.z};
    for (int c = 0; c < 3; ++c) {
        if (factors[c] == 1.0) continue;
        for (int r = 0; r < 3; ++r) m[4 * c + r] *= factors[c];
    }
}

void Mat4::decomposeScaleAndRotation(Quaternion& q, Vec3& scale) const
{
    const double* m = mElements;
    // Column lengths give the size of each scale but not its sign. Two negative scales therefore
    // come back positive, with a half turn in the quaternion. The split assumes that the matrix
    // has no shear.
    double sx = Vec3(m[0], m[1], m[2]).length();
    double sy = Vec3(m[4], m[5], m[6]).length();
    double sz = Vec3(m[8], m[9], m[10]).length();
    if (determinant() < 0.0) sx = -sx; // a mirror is reported on the x axis
    // A collapsed axis would divide by zero below.
    if (sx == 0.0) sx = 1e-6;
    // The replacement is also what the caller receives, so no scale is returned as 0.
    if (sy == 0.0) sy = 1e-6;
    if (sz == 0.0) sz = 1e-6;

    // Dividing the columns by their scales leaves the rotation. The negative sx of a mirrored
    // matrix flips column 0 back, since a quaternion cannot hold a reflection.
    Mat4 rotation(*this);
    const double inverse[3] = {1.0 / sx, 1.0 / sy, 1.0 / sz};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) rotation.mElements[4 * c + r] *= inverse[c];
    q.setWithMat4(rotation);
    scale.set(sx, sy, sz);
}

void Mat4::decompose(Vec3& position, Quaternion& q, Vec3& scale) const
{
    const Vec3 translation(mElements[12], mElements[13], mElements[14]);
    decomposeScaleAndRotation(q, scale);
    position = translation;
}

void Mat4::decompose(const Vec3& anchor, Vec3& position, Quaternion& q, Vec3& scale) const
{
    // The matching compose stored the position minus the rotated and scaled anchor, so adding the
    // transformed anchor gives the position back: 4 + 3 * 2 = 10 in the example there.
    const Vec3 translation =
        Vec3(mElements[12], mElements[13], mElements[14]) + multWithoutTranslate(anchor);
    decomposeScaleAndRotation(q, scale);
    position = translation;
}

TAMREL_END_NAMESPACE
