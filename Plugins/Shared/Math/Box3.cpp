/*
 * Keeps a box as two corners and grows, intersects, moves and queries it axis by axis. The
 * inverted empty box lets growth by points or boxes start without a special case. Translation,
 * getCenter and getSize do not test for emptiness, so isEmpty has to be asked first where an empty
 * box is possible.
 */
#include "Math/Box3.h"

#include <limits>

TAMREL_BEGIN_NAMESPACE

Box3::Box3() { makeEmpty(); }

Box3::Box3(const Vec3& min_, const Vec3& max_) : min(min_), max(max_) {}

bool Box3::operator==(const Box3& o) const { return min == o.min && max == o.max; }
bool Box3::operator!=(const Box3& o) const { return !(*this == o); }

void Box3::makeEmpty()
{
    const double largest = std::numeric_limits<double>::max();
    min = Vec3(largest);
    max = Vec3(-largest);
}

void Box3::set(const Vec3& min_, const Vec3& max_)
{
    min = min_;
    max = max_;
}

void Box3::setFromArray(const float* values, int count)
{
    makeEmpty();
    if (values == nullptr) return;
    // Only whole triples are read.
    for (int i = 0; i + 2 < count; i += 3) expandByPoint(Vec3(values[i], values[i + 1], values[i + 2]));
}

void Box3::setFromPoints(const Vec3* points, int count)
{
    if (points == nullptr || count < 1) {
        makeEmpty();
        return;
    }
    min = max = points[0];
    for (int i = 1; i < count; ++i) expandByPoint(points[i]);
}

void Box3::setFromCenterAndSize(const Vec3& centre, const Vec3& size)
{
    const Vec3 half = size * 0.5;
    min = centre - half;
    max = centre + half;
}

void Box3::expandByPoint(const Vec3& p)
{
    min.getMin(p);
    max.getMax(p);
}

void Box3::expandByVector(const Vec3& v)
{
    // Negative components shrink the box and can invert it, which isEmpty then reports.
    min.sub(v);
    max.add(v);
}

void Box3::expandByScalar(float s)
{
    min.sub(s);
    max.add(s);
}

void Box3::unionBox(const Box3& other)
{
    min.getMin(other.min);
    max.getMax(other.max);
}

void Box3::intersects(const Box3& other)
{
    // The overlap runs from the larger minimum to the smaller maximum: on one axis [0, 4] and [3,
    // 9] give [3, 4], while [0, 1] and [3, 9] give the inverted [3, 1].
    min.getMax(other.min);
    max.getMin(other.max);
    // An inverted result is reset so that later growth starts from the proper empty box.
    if (isEmpty()) makeEmpty();
}

void Box3::translate(const Vec3& v)
{
    min.add(v);
    max.add(v);
}

bool Box3::isEmpty() const
{
    if (max.x < min.x || max.y < min.y || max.z < min.z) return true;
    return min.isZero() && max.isZero();
}

Vec3 Box3::getCenter() const { return (min + max) * 0.5; }
Vec3 Box3::getSize() const { return max - min; }

bool Box3::containsPoint(const Vec3& p) const
{
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z &&
           p.z <= max.z;
}

bool Box3::containsBox(const Box3& o) const
{
    return min.x <= o.min.x && o.max.x <= max.x && min.y <= o.min.y && o.max.y <= max.y &&
           min.z <= o.min.z && o.max.z <= max.z;
}

bool Box3::intersectsBox(const Box3& o) const
{
    return !(min.x > o.max.x || o.min.x > max.x || min.y > o.max.y || o.min.y > max.y ||
             min.z > o.max.z || o.min.z > max.z);
}

// Maps min to 0 and max to 1, so 3 within [2, 6] gives 0.25. Each axis needs a nonzero extent.
Vec3 Box3::getParameter(const Vec3& p) const { return (p - min) / (max - min); }

Vec3 Box3::clampPoint(const Vec3& p) const
{
    Vec3 result = p;
    result.clamp(min, max);
    return result;
}

// Clamping leaves an inside point where it is, so its distance is 0.
double Box3::distanceToPoint(const Vec3& p) const { return (clampPoint(p) - p).length(); }

TAMREL_END_NAMESPACE
