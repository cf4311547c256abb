/*
 * Checks the rectangle, range, box and barycentric types against small hand-worked numbers. Each
 * test builds its own values, so the tests share no state and can run in any order. Within a test
 * the order does matter where one object is changed step by step, as with the rectangle whose
 * edges are moved in turn.
 */
#include <cfloat>

#include <gtest/gtest.h>

#include "Math/Barycentric.h"
#include "Math/Box3.h"
#include "Math/Range.h"
#include "Math/Rect.h"

using namespace Tamrel::UnitTest;

namespace {

// intersects needs a shared area, while touches also accepts a common edge or corner: the case
// starting at x = 10 meets the right edge at 10 and only touches.
TEST(Rect, IntersectsIsStrictTouchesCountsEdges)
{
    const Rect r(0, 0, 10, 10);
    struct Case { const char* name; Rect other; bool intersects; bool touches; };
    const Case cases[] = {
        {"shared edge", {10, 0, 5, 5}, false, true},
        {"shared corner", {10, 10, 5, 5}, false, true},
        {"overlap", {5, 5, 10, 10}, true, true},
        {"inside", {2, 2, 1, 1}, true, true},
        {"apart", {11, 0, 5, 5}, false, false},
        {"above", {0, -6, 10, 5}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.intersects(c.other), c.intersects);
        EXPECT_EQ(r.touches(c.other), c.touches);
        EXPECT_EQ(c.other.intersects(r), c.intersects);
    }
    EXPECT_TRUE(r.containsPoint(Vec2(10, 10)));
    EXPECT_FALSE(r.containsPoint(Vec2(10, 10.000001)));
    EXPECT_TRUE(r.containsRect(Rect(0, 0, 10, 10)));
}

TEST(Rect, IntersectUniteIncludeAndScale)
{
    const Rect r(0, 0, 10, 10);
    // The result runs from the larger left edge to the smaller right edge: x = max(0, 20) = 20 and
    // width = min(10, 25) - 20 = -10. Disjoint input thus yields a negative size, which isEmpty
    // must accept.
    const Rect apart = r.intersect(Rect(20, 20, 5, 5));
    EXPECT_EQ(apart, Rect(20, 20, -10, -10));
    EXPECT_TRUE(apart.isEmpty());
    EXPECT_EQ(r.intersect(Rect(5, -5, 10, 10)), Rect(5, 0, 5, 5));
    EXPECT_EQ(r.unite(Rect(20, 20, 5, 5)), Rect(0, 0, 25, 25));
    EXPECT_EQ(r.getInclude(Vec2(-5, 20)), Rect(-5, 0, 15, 20));
    EXPECT_EQ(r, Rect(0, 0, 10, 10)); // the receiver is unchanged
    EXPECT_EQ(r.expand(2.0f), Rect(-2, -2, 14, 14));
    EXPECT_EQ(r.expand(Vec2(1, 3)), Rect(-1, -3, 12, 16));

    // Size scaled by (sx, sy) about the same centre.
    const Rect tall(0, 0, 10, 20);
    const Rect scaled = tall.scale(2.0f, 0.5f);
    EXPECT_EQ(scaled, Rect(-5, 5, 20, 10));
    EXPECT_EQ(scaled.getCenter(), tall.getCenter());
    EXPECT_EQ(tall.scale(1.0f, 1.0f), tall);
}

TEST(Rect, EdgesAndCentre)
{
    Rect r(1, 2, 10, 20);
    EXPECT_EQ(r.getBottomRight(), Vec2(11, 22));
    r.setRight(5);
    EXPECT_EQ(r.width, 4);
    r.setBottom(0.1f); // single-precision argument
    EXPECT_EQ(r.height, double(0.1f) - 2);
    r.setCenter(Vec2(0, 0));
    EXPECT_EQ(r.getCenter(), Vec2(0, 0));
    EXPECT_EQ(r.width, 4);
    // setLeft moves the whole rectangle and keeps width 4, so the right edge lands at 7 + 4 = 11;
    // setRight above changed the width instead.
    r.setLeft(7);
    EXPECT_EQ(r.getRight(), 11);
}

TEST(Range, Constructors)
{
    EXPECT_EQ(Range(true).second, 0x7fffffff);
    EXPECT_EQ(Range(false).second, 0);
    EXPECT_EQ(Range(5).first, 5);
    EXPECT_EQ(Range(5).second, 0);
    EXPECT_EQ(Range(3, 4).second, 4);
}

TEST(Box3, EmptyExpandAndIntersect)
{
    Box3 box;
    EXPECT_TRUE(box.isEmpty());
    // An empty box is stored inverted, so the first point replaces both corners through plain min
    // and max.
    EXPECT_EQ(box.min.x, DBL_MAX);
    EXPECT_EQ(box.max.z, -DBL_MAX);
    box.expandByPoint(Vec3(-1, -2, -3));
    EXPECT_FALSE(box.isEmpty());
    EXPECT_EQ(box.min, Vec3(-1, -2, -3));
    EXPECT_EQ(box.max, Vec3(-1, -2, -3));
    box.expandByPoint(Vec3(4, 0, -5));
    EXPECT_EQ(box, Box3(Vec3(-1, -2, -5), Vec3(4, 0, -3)));

    // A zero-size box at the origin counts as empty, while one at (1, 1, 1) is a valid single
    // point.
    EXPECT_TRUE(Box3(Vec3(0, 0, 0), Vec3(0, 0, 0)).isEmpty());
    EXPECT_FALSE(Box3(Vec3(1, 1, 1), Vec3(1, 1, 1)).isEmpty());

    Box3 a(Vec3(0, 0, 0), Vec3(2, 2, 2));
    const Box3 touching(Vec3(2, 0, 0), Vec3(3, 1, 1));
    EXPECT_TRUE(a.intersectsBox(touching));
    EXPECT_FALSE(a.intersectsBox(Box3(Vec3(2.5, 0, 0), Vec3(3, 1, 1))));
    // Unlike intersectsBox, this call changes a: it narrows a to the common part and, with none
    // left, resets it.
    a.intersects(Box3(Vec3(5, 5, 5), Vec3(6, 6, 6)));
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(a.min.x, DBL_MAX); // became the empty box

    Box3 u(Vec3(0, 0, 0), Vec3(1, 1, 1));
    u.unionBox(Box3(Vec3(-1, 0.5, 0.5), Vec3(0.5, 3, 0.5)));
    EXPECT_EQ(u, Box3(Vec3(-1, 0, 0), Vec3(1, 3, 1)));
    EXPECT_TRUE(u.containsBox(Box3(Vec3(0, 0, 0), Vec3(1, 1, 1))));
    // The gaps are 0 in x, 6 - 3 = 3 in y and 5 - 1 = 4 in z, giving a distance of 5.
    EXPECT_EQ(u.distanceToPoint(Vec3(1, 6, 5)), 5);
    EXPECT_EQ(u.distanceToPoint(Vec3(0, 1, 0.5)), 0);
}

TEST(Box3, FromArraysAndPoints)
{
    const float values[] = {1, 2, 3, -4, 5, 0.5f};
    Box3 fromArray;
    // The length counts floats, not points: 6 values make two points.
    fromArray.setFromArray(values, 6);
    EXPECT_EQ(fromArray, Box3(Vec3(-4, 2, 0.5), Vec3(1, 5, 3)));
    fromArray.setFromArray(values, 0);
    EXPECT_TRUE(fromArray.isEmpty());

    const Vec3 points[] = {{1, 1, 1}, {0, 2, -1}};
    Box3 fromPoints;
    fromPoints.setFromPoints(points, 2);
    EXPECT_EQ(fromPoints, Box3(Vec3(0, 1, -1), Vec3(1, 2, 1)));
    fromPoints.setFromPoints(nullptr, 2);
    EXPECT_TRUE(fromPoints.isEmpty());

    Box3 centred;
    centred.setFromCenterAndSize(Vec3(1, 1, 1), Vec3(2, 4, 6));
    EXPECT_EQ(centred.getSize(), Vec3(2, 4, 6));
    EXPECT_EQ(centred.getParameter(Vec3(1, 1, 1)), Vec3(0.5, 0.5, 0.5));
}

TEST(Barycentric, WeightsOfAPointAndBack)
{
    const Vec2 a(0, 0), b(1, 0), c(0, 1), p(0.25, 0.25);
    const Barycentric w(a, b, c, p);
    EXPECT_EQ(w.wA, 0.5);
    EXPECT_EQ(w.wB, 0.25);
    EXPECT_EQ(w.wC, 0.25);
    EXPECT_TRUE(w.isInside());
    EXPECT_EQ(w.interpolate(a, b, c), p);

    // The weights are -1, 1 and 1; they sum to 1, and the negative one puts the point outside.
    const Barycentric outside(Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(0, 2, 0), Vec3(2, 2, 0));
    EXPECT_FALSE(outside.isInside());
    EXPECT_NEAR(outside.wC, 1.0, 1e-15);

    const Color red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    const Barycentric colour(red, green, blue, Color(0.5, 0.25, 0.25, 1));
    EXPECT_NEAR(colour.wA, 0.5, 1e-15);
    const Color mixed = colour.interpolate(red, green, blue);
    EXPECT_NEAR(mixed.b(), 0.25, 1e-15);
    EXPECT_NEAR(mixed.a(), 1.0, 1e-15);
}

} // namespace
