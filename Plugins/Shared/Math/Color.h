#pragma once

#include <string>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// RGBA colour of doubles, nominally 0..1 (a = 1 opaque). A colour with any
// channel below 0 is nil (no colour).
class Color {
public:
    Color(); // opaque white
    Color(double r, double g, double b, double a);
    // "#RGB", "#ARGB", "#RRGGBB" or "#AARRGGBB"; any other text, malformed
    // text included, leaves opaque white.
    explicit Color(const std::string& text);
    explicit Color(unsigned int argb); // 0xAARRGGBB

    double r() const { return mR; }
    double g() const { return mG; }
    double b() const { return mB; }
    double a() const { return mA; }
    void set(double r, double g, double b, double a);

    // Two nil colours are equal; otherwise every channel within 1e-12.
    bool operator==(const Color& other) const;
    bool operator!=(const Color& other) const;
    bool equal(const Color& other) const;
    bool isNil() const;
    void setNil();

    // Channel-wise over all four channels, alpha included.
    Color operator+(const Color& other) const;
    Color operator-(const Color& other) const;
    Color operator*(const Color& other) const;
    Color operator*(const double& s) const;

    static Color lerp(const Color& from, const Color& to, double t);

    // "#AARRGGBB" or "#RRGGBB"; channels are clamped to 0..255 first.
    std::string toHexString(bool withAlpha) const;
    // Alpha is included when it is not exactly 1.
    std::string toHexString() const;

private:
    double mR = 1.0;
    double mG = 1.0;
    double mB = 1.0;
    double mA = 1.0;
};

TAMREL_END_NAMESPACE
