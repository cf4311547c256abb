#pragma once
// The bevel's maths on the CPU, in double precision: the height map of an
// opaque rectangle as the distance field gives it, the ramped relief, its
// normal, the surface colour and the two-light Cook-Torrance lighting. Tests
// compare rendered pixels with it.

#include <functional>
#include <vector>

#include "support/ReferenceImage.h"

namespace BevelReference {

using TamrelTest::Rgb;
using TamrelTest::Rgba;

struct Vec3d {
    double x = 0, y = 0, z = 0;
};

struct Light {
    int type = 0;                    // 0 point, 1 parallel
    double x = 0, y = 0;             // position in pixels of the drawn frame
    double height = 0;               // fraction
    double targetX = 0, targetY = 0; // pixels
    Rgb colour;
    double intensity = 1.0;          // fraction
};

struct Settings {
    double startPx = 0, endPx = 100;
    double bevelHeight = 1.0;
    double gamma = 2.2;
    double edgeClip = 0, edgeFeather = 0; // fractions as the user sets them
    double metallic = 1.0, roughness = 0.45, ambient = 0.55;
    Light lights[2];
    // Full-resolution pixels per pixel of the drawn frame (its downsample
    // divisor): the slope is taken per full-resolution pixel.
    double downsample = 1.0;
    // Surface colour at a texture position that has been mirrored into 0..1.
    std::function<Rgb(double u, double v)> map;
};

// The plug-in's defaults for a frame of width x height (the light positions
// follow their percent defaults).
Settings Defaults(int width, int height);

// A uniform surface colour.
std::function<Rgb(double, double)> Solid(double r, double g, double b);

// Heights per pixel, row 0 first (host row 0 is texture row 0).
class HeightMap {
public:
    HeightMap(int width, int height) : mWidth(width), mHeight(height), mHeights(size_t(width) * height, 0.0) {}
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    double& at(int x, int y) { return mHeights[size_t(y) * mWidth + x]; }
    // Outside the frame the mirrored repeat reads the edge texel.
    double clamped(int x, int y) const;

private:
    int mWidth, mHeight;
    std::vector<double> mHeights;
};

// The distance field of an opaque rectangle [x0, x1) x [y0, y1) on
// transparency: the distance from each inner pixel centre to the nearest
// transparent pixel centre, divided by endPx.
HeightMap RectangleHeights(int width, int height, int x0, int y0, int x1, int y1, double endPx);
// The distance in pixels that RectangleHeights divides (0 outside).
int RectangleDistance(int x, int y, int x0, int y0, int x1, int y1);

// The ramped height ("bumpFunc").
double Bump(double h, const Settings& s);
// The normal at pixel (x, y) from the Scharr filter of the bumps around it.
Vec3d Normal(const HeightMap& heights, const Settings& s, int x, int y);
// The lighting of a surface point at texture position (u, v) with normal N
// and surface colour `albedo`, clamped to 0..1.
Rgb Lit(const Vec3d& N, double u, double v, const Rgb& albedo, const Settings& s, int width, int height);
// The whole shading of pixel (x, y): straight colour and alpha.
Rgba Shade(const HeightMap& heights, const Settings& s, int x, int y);
// The mirrored repeat of a texture coordinate.
double MirrorRepeat(double p);

} // namespace BevelReference

namespace BevelReference {

// The procedural surface colours in single precision, as the GPU computes
// them: `mapSize` as a fraction, `evolution` the shader's value (degrees
// times 0.1).
enum class Pattern { Golden, CyberPunk, Rainbow };
Rgb PatternColour(Pattern pattern, double u, double v, double mapSize, double evolution);

} // namespace BevelReference
