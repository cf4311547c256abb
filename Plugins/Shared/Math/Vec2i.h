#pragma once

#include <cstdint>

#include "TamrelNamespace.h"
#include "Math/Vec2.h"

TAMREL_BEGIN_NAMESPACE

// Two-dimensional vector of 32-bit integers (pixel sizes and positions).
// Division and remainder truncate toward zero; a zero divisor is outside the
// contract. Squared lengths and distances are formed in unsigned 64 bits, so
// they are exact for every pair of 32-bit components.
class Vec2i {
public:
    int x = 0;
    int y = 0;

    Vec2i() = default;
    Vec2i(int x, int y);

    bool operator==(const Vec2i& other) const;
    bool operator!=(const Vec2i& other) const;
    bool equal(const Vec2i& other) const;
    bool isZero() const;

    void set(int x, int y);
    void set(const Vec2i& other);
    void setZero();
    void fromArray(const int* values, int index);

    void add(const Vec2i& other);
    void add(int s);
    void sub(const Vec2i& other);
    void sub(int s);
    void mult(const Vec2i& other);
    void mult(int s);
    void divide(const Vec2i& other);
    void divide(int s);
    void operator+=(const Vec2i& other);
    void operator+=(int s);
    void operator-=(const Vec2i& other);
    void operator-=(int s);
    void operator*=(const Vec2i& other);
    void operator*=(int s);
    void operator*=(double s);
    void operator/=(const Vec2i& other);
    void operator/=(int s);

    Vec2i operator+(const Vec2i& other) const;
    Vec2i operator+(int s) const;
    Vec2i operator-(const Vec2i& other) const;
    Vec2i operator-(int s) const;
    Vec2i operator*(const Vec2i& other) const;
    Vec2i operator*(int s) const;
    Vec2i operator*(double s) const; // product in double, truncated toward zero
    Vec2i operator/(const Vec2i& other) const;
    Vec2i operator/(int s) const;
    Vec2i modulo(const Vec2i& other) const;
    Vec2i operator%(const Vec2i& other) const;

    std::uint64_t lengthSquare() const;
    double length() const;
    double distance(const Vec2i& other) const;

    Vec2 toVec2() const;
};

TAMREL_END_NAMESPACE
