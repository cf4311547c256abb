#pragma once

#include "TamrelNamespace.h"
#include "Math/Affine.h"
#include "Math/Quaternion.h"
#include "Math/Vec3.h"
#include "Math/Vec4.h"

TAMREL_BEGIN_NAMESPACE

// 4x4 matrix of doubles for column vectors (p' = M p), stored column-major:
// element 4 * column + row, translation in elements 12, 13 and 14. The 16
// values in storage order are what a mat4 uniform receives untransposed.
// Angles are radians. Every product and inverse reads all of its inputs
// before writing, so the output may be one of the inputs.
class Mat4 {
public:
    Mat4(); // identity
    explicit Mat4(bool identity); // true: identity; false: all zero
    // columnMajor true: the values are in storage order (first four = column 0);
    // false: they are given by rows (first four = row 0).
    Mat4(double v0, double v1, double v2, double v3, double v4, double v5, double v6, double v7,
         double v8, double v9, double v10, double v11, double v12, double v13, double v14,
         double v15, bool columnMajor);
    Mat4(const double* values, bool columnMajor);
    // Note the opposite sense: asRows true makes the vectors the rows,
    // false makes them the columns.
    Mat4(const Vec4& v0, const Vec4& v1, const Vec4& v2, const Vec4& v3, bool asRows);

    // Element access by storage index (4 * column + row).
    double operator[](int index) const { return mElements[index]; }
    double& operator[](int index) { return mElements[index]; }
    const double* data() const { return mElements; }

    // Equal when every element differs by at most 1e-12.
    bool operator==(const Mat4& other) const;
    bool operator!=(const Mat4& other) const;

    // Replace the whole matrix.
    void setZero();
    void setIdentity();
    static Mat4 identity();
    void set(double r0c0, double r0c1, double r0c2, double r0c3, double r1c0, double r1c1,
             double r1c2, double r1c3, double r2c0, double r2c1, double r2c2, double r2c3,
             double r3c0, double r3c1, double r3c2, double r3c3); // by rows
    void setTranslate(const Vec3& t);
    void setTranslate(double x, double y, double z);
    void setScale(const Vec3& s);
    void setScale(double x, double y, double z);
    void setRotation(double angle, const Vec3& axis);
    void setRotation(double angle, double x, double y, double z);
    void setXRotation(double angle);
    void setYRotation(double angle);
    void setZRotation(double angle);
    void setPerspective(double fovy, double aspect, double nearPlane, double farPlane);
    void setFrustum(double left, double right, double bottom, double top, double nearPlane, double farPlane);
    void setOrtho(double left, double right, double top, double bottom, double nearPlane, double farPlane);
    // Writes only the upper 3x3; translation and last row keep their values.
    void setLookAt(Vec3 eye, Vec3 target, Vec3 up);
    void setLookAt(double eyeX, double eyeY, double eyeZ, double targetX, double targetY,
                   double targetZ, double upX, double upY, double upZ);
    void setWithAffine(const Affine& affine);
    // Host pixel space (origin top-left, y down, z away from the viewer) to GL
    // space (origin at the centre, y up, z towards the viewer).
    static Mat4 getHostToGLConversionMatrix(double width, double height);

    // this = this x N for an elementary N.
    void translate(double x, double y, double z);
    void translate(const Vec3& t);
    void translate(const Vec4& t); // w ignored
    void scale(double x, double y, double z);
    void scale(const Vec3& s);
    void scale(const Vec4& s); // w ignored
    void rotate(double angle, double x, double y, double z);
    void rotate(double angle, const Vec3& axis);
    void rotate(double angle, const Vec4& axis); // w ignored
    void rotateX(double angle);
    void rotateY(double angle);
    void rotateZ(double angle);
    void mult(const Mat4& m);

    // Products and arithmetic.
    static void mult(const Mat4& a, const Mat4& b, Mat4& out); // out = a x b
    Mat4 operator*(const Mat4& m) const;
    Vec4 operator*(const Vec4& v) const;
    Vec4 mult(const Vec4& v) const;
    Vec3 operator*(const Vec3& v) const; // w = 1, no division
    Vec3 mult(const Vec3& v) const;
    Vec3 multWithoutTranslate(const Vec3& v) const; // w = 0
    Vec3 multAndProject(const Vec3& v) const; // w = 1, then divided by w
    Mat4 operator+(const Mat4& m) const;
    Mat4 operator-(const Mat4& m) const;
    Mat4 operator*(double s) const;
    void add(const Mat4& m);
    void subtract(const Mat4& m);
    static void add(const Mat4& a, const Mat4& b, Mat4& out);
    static void subtract(const Mat4& a, const Mat4& b, Mat4& out);

    // Access and analysis.
    Vec4 getRow(int row) const;
    void setRow(int row, const Vec4& v);
    Vec4 getColumn(int column) const;
    void setColumn(int column, const Vec4& v);
    void position(const Vec3& p); // elements 12, 13, 14 only
    Affine getAffine() const;
    void setTranspose();
    void transpose(Mat4& out) const;
    // false (and out = identity) when the determinant is exactly 0.
    bool getInverse(Mat4& out) const;
    double determinant() const;
    double getMaxScaleOnAxis() const;

    // With quaternions.
    void setWithQuaternion(const Quaternion& q);
    void compose(const Vec3& position, const Quaternion& q, const Vec3& scale);
    void compose(const Vec3& anchor, const Vec3& position, const Quaternion& q, const Vec3& scale);
    void decompose(Vec3& position, Quaternion& q, Vec3& scale) const;
    void decompose(const Vec3& anchor, Vec3& position, Quaternion& q, Vec3& scale) const;

private:
    // M (x, y, z, w), each row summed in increasing column order.
    Vec4 transform(double x, double y, double z, double w) const;
    void decomposeScaleAndRotation(Quaternion& q, Vec3& scale) const;

    double mElements[16];
};

TAMREL_END_NAMESPACE
