/*
 * Stores a corner and a size, and derives the other edges, the corners and the centre from them on
 * each call. Sizes are not forced to be positive: setters, intersect and expand can leave them
 * negative, and isEmpty is the test for that. The combining methods work on edges and convert back
 * to corner and size at the end.
 */
#include "Math/Rect.h"

#include <algorithm>
#include <cmath>

TAMREL_BEGIN_NAMESPACE

Rect::Rect(const Vec2& point, const Vec2& size) : x(point.x), y(point.y), width(size.x), height(size.y) {}

Rect::Rect(double x_, double y_, double width_, double height_)
    : x(x_), y(y_), width(width_), height(height_)
{
}

bool Rect::operator==(const Rect& o) const
{
    return std::fabs(o.x - x) <= 1e-12 && std::fabs(o.y - y) <= 1e-12 &&
           std::fabs(o.width - width) <= 1e-12 && std::fabs(o.height - height) <= 1e-12;
}

bool Rect::operator!=(const Rect& o) const { return !(*this == o); }

Vec2 Rect::getPoint() const { return Vec2(x, y); }

void Rect::setPoint(const Vec2& point)
{
    x = point.x;
    y = point.y;
}

Vec2 Rect::getSize() const { return Vec2(width, height); }

void Rect::setSize(const Vec2& size)
{
    width = size.x;
    height = size.y;
}

double Rect::getLeft() const { return x; }
void Rect::setLeft(double left) { x = left; }
double Rect::getTop() const { return y; }
void Rect::setTop(double top) { y = top; }
double Rect::getRight() const { return x + width; }
// Measured from the current x, so setLeft must come first when both edges are being set. With x =
// 10, a right edge of 25 gives width 15; one left of x gives a negative width.
void Rect::setRight(double right) { width = right - x; }
double Rect::getBottom() const { return y + height; }
void Rect::setBottom(float bottom) { height = bottom - y; }
double Rect::getCenterX() const { return x + width * 0.5; }
// Uses the current width, so set the size before the centre.
void Rect::setCenterX(double centerX) { x = centerX - width * 0.5; }
double Rect::getCenterY() const { return y + height * 0.5; }
void Rect::setCenterY(double centerY) { y = centerY - height * 0.5; }
Vec2 Rect::getCenter() const { return Vec2(getCenterX(), getCenterY()); }

void Rect::setCenter(const Vec2& centre)
{
    setCenterX(centre.x);
    setCenterY(centre.y);
}

Vec2 Rect::getTopLeft() const { return Vec2(x, y); }
Vec2 Rect::getTopRight() const { return Vec2(x + width, y); }
Vec2 Rect::getBottomLeft() const { return Vec2(x, y + height); }
Vec2 Rect::getBottomRight() const { return Vec2(x + width, y + height); }
// Two negative sizes multiply to a positive area, so use isEmpty to detect an empty rectangle.
double Rect::getArea() const { return width * height; }
bool Rect::isEmpty() const { return width <= 0.0 || height <= 0.0; }

bool Rect::containsRect(const Rect& r) const
{
    return r.x >= x && r.y >= y && x + width >= r.x + r.width && y + height >= r.y + r.height;
}

bool Rect::containsPoint(const Vec2& p) const
{
    return x <= p.x && p.x <= x + width && y <= p.y && p.y <= y + height;
}

// Strict comparisons exclude shared edges: (0, 0, 10, 10) and (10, 0, 5, 5) fail at 10 < 10,
// whereas touches accepts them.
bool Rect::intersects(const Rect& r) const
{
    return x < r.x + r.width && y < r.y + r.height && r.x < x + width && r.y < y + height;
}

bool Rect::touches(const Rect& r) const
{
    return x <= r.x + r.width && y <= r.y + r.height && r.x <= x + width && r.y <= y + height;
}

// Disjoint inputs are not a special case: (0, 0, 10, 10) with (20, 0, 5, 5) gives left 20, right
// 10 and width -10, which isEmpty reports.
Rect Rect::intersect(const Rect& r) const
{
    const double left = std::max(x, r.x);
    const double top = std::max(y, r.y);
    const double right = std::min(x + width, r.x + r.width);
    const double bottom = std::min(y + height, r.y + r.height);
    return Rect(left, top, right - left, bottom - top);
}

// Empty rectangles still count as positions. Uniting a default Rect with (5, 5, 2, 2) gives (0, 0,
// 7, 7), stretched to the origin.
Rect Rect::unite(const Rect& r) const
{
    const double left = std::min(x, r.x);
    const double top = std::min(y, r.y);
    const double right = std::max(x + width, r.x + r.width);
    const double bottom = std::max(y + height, r.y + r.height);
    return Rect(left, top, right - left, bottom - top);
}

void Rect::include(const Vec2& p)
{
    const double left = std::min(x, p.x);
    const double top = std::min(y, p.y);
    const double right = std::max(x + width, p.x);
    const double bottom = std::max(y + height, p.y);
    *this = Rect(left, top, right - left, bottom - top);
}

Rect Rect::getInclude(const Vec2& p) const
{
    Rect result = *this;
    result.include(p);
    return result;
}

// The size grows by twice d because both sides move. Negative values shrink the rectangle, and
// past half its size the result turns negative.
Rect Rect::expand(const Vec2& d) const
{
    return Rect(x - d.x, y - d.y, width + 2.0 * d.x, height + 2.0 * d.y);
}

Rect Rect::expand(float d) const { return expand(Vec2(d, d)); }

Rect Rect::scale(float sx, float sy) const
{
    const double newWidth = width * sx;
    const double newHeight = height * sy;
    // Subtracting half the new size from the old centre keeps it fixed: (10, 10, 20, 10) scaled by
    // (2, 2) has centre (20, 15) and becomes (0, 5, 40, 20).
    return Rect(getCenterX() - newWidth * 0.5, getCenterY() - newHeight * 0.5, newWidth, newHeight);
}

TAMREL_END_NAMESPACE
