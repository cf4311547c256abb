#pragma once

#include "TamrelNamespace.h"
#include "Math/Vec3.h"

TAMREL_BEGIN_NAMESPACE

// Axis-aligned 3-D box. The empty box has min at the largest double and max
// at the lowest, so that expanding it by any point gives that point.
class Box3 {
public:
    Vec3 min;
    Vec3 max;

    Box3(); // empty
    Box3(const Vec3& min, const Vec3& max);

    bool operator==(const Box3& other) const; // corners within 1e-12
    bool operator!=(const Box3& other) const;

    void makeEmpty();
    void set(const Vec3& min, const Vec3& max);
    // count floats read as (x, y, z) triples; count < 1 gives the empty box.
    void setFromArray(const float* values, int count);
    // Null points or count < 1 give the empty box.
    void setFromPoints(const Vec3* points, int count);
    void setFromCenterAndSize(const Vec3& centre, const Vec3& size);
    void expandByPoint(const Vec3& p);
    void expandByVector(const Vec3& v);
    void expandByScalar(float s);
    void unionBox(const Box3& other);
    // In place: becomes the overlap with other, or the empty box.
    void intersects(const Box3& other);
    void translate(const Vec3& v);

    // min > max on any axis, or both corners at the origin.
    bool isEmpty() const;
    Vec3 getCenter() const;
    Vec3 getSize() const;
    bool containsPoint(const Vec3& p) const;
    bool containsBox(const Box3& other) const;
    bool intersectsBox(const Box3& other) const; // touching boxes intersect
    Vec3 getParameter(const Vec3& p) const;
    Vec3 clampPoint(const Vec3& p) const;
    double distanceToPoint(const Vec3& p) const;
};

TAMREL_END_NAMESPACE
