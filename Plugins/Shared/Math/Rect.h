#pragma once

#include "TamrelNamespace.h"
#include "Math/Vec2.h"

TAMREL_BEGIN_NAMESPACE

// Axis-aligned rectangle in a y-down frame: (x, y) is the top-left corner,
// the bottom edge is y + height.
class Rect {
public:
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    Rect() = default;
    Rect(const Vec2& point, const Vec2& size);
    Rect(double x, double y, double width, double height);

    // Each value within 1e-12.
    bool operator==(const Rect& other) const;
    bool operator!=(const Rect& other) const;

    Vec2 getPoint() const;
    void setPoint(const Vec2& point);
    Vec2 getSize() const;
    void setSize(const Vec2& size);
    double getLeft() const;
    void setLeft(double left); // keeps the size
    double getTop() const;
    void setTop(double top); // keeps the size
    double getRight() const;
    void setRight(double right); // moves the right edge only
    double getBottom() const;
    void setBottom(float bottom); // moves the bottom edge only
    double getCenterX() const;
    void setCenterX(double centerX);
    double getCenterY() const;
    void setCenterY(double centerY);
    Vec2 getCenter() const;
    void setCenter(const Vec2& centre);
    Vec2 getTopLeft() const;
    Vec2 getTopRight() const;
    Vec2 getBottomLeft() const;
    Vec2 getBottomRight() const;
    double getArea() const;
    bool isEmpty() const;

    bool containsRect(const Rect& r) const;   // edges inclusive
    bool containsPoint(const Vec2& p) const;  // edges inclusive
    bool intersects(const Rect& r) const;     // overlap of positive area
    bool touches(const Rect& r) const;        // shared edges count
    Rect intersect(const Rect& r) const;      // may have a negative size
    Rect unite(const Rect& r) const;
    void include(const Vec2& p);
    Rect getInclude(const Vec2& p) const;
    Rect expand(const Vec2& d) const;         // d.x on left and right, d.y on top and bottom
    Rect expand(float d) const;               // d on every side
    Rect scale(float sx, float sy) const;     // size times (sx, sy), same centre
};

TAMREL_END_NAMESPACE
