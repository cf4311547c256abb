#include "TamrelHost/SampleFrame.h"

#include <algorithm>
#include <cmath>

namespace TamrelHost {

namespace {

// The frame is a 3 x 2 grid of panels:
//   colour ramps | skin tones  | green screen with a subject
//   grey and RGB | fine detail | soft-edged shape on transparency
struct Panel {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    double u(int x) const { return (x - x0 + 0.5) / std::max(1, x1 - x0); }
    double v(int y) const { return (y - y0 + 0.5) / std::max(1, y1 - y0); }
};

double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

double smoothstep(double edge0, double edge1, double x)
{
    double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

Rgba opaque(double r, double g, double b) { return {float(r), float(g), float(b), 1.0f}; }

Rgba hsv(double h, double s, double v)
{
    h = std::fmod(h, 1.0) * 6.0;
    const int sector = static_cast<int>(h) % 6;
    const double f = h - std::floor(h);
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
    case 0: return opaque(v, t, p);
    case 1: return opaque(q, v, p);
    case 2: return opaque(p, v, t);
    case 3: return opaque(p, q, v);
    case 4: return opaque(t, p, v);
    default: return opaque(v, p, q);
    }
}

// Hue across, saturation and value down.
Rgba colourRamps(const Panel& p, int x, int y)
{
    const double v = p.v(y);
    return hsv(p.u(x), v < 0.5 ? v * 2.0 : 1.0, v < 0.5 ? 1.0 : 2.0 - v * 2.0);
}

// Four bands: grey, red, green and blue ramps.
Rgba greyAndPrimaries(const Panel& p, int x, int y)
{
    const double u = p.u(x);
    switch (std::min(3, static_cast<int>(p.v(y) * 4.0))) {
    case 0: return opaque(u, u, u);
    case 1: return opaque(u, 0, 0);
    case 2: return opaque(0, u, 0);
    default: return opaque(0, 0, u);
    }
}

// Six skin tones from light to deep, each shaded from top to bottom.
Rgba skinTones(const Panel& p, int x, int y)
{
    static const double tones[6][3] = {
        {0.96, 0.80, 0.69}, {0.92, 0.72, 0.58}, {0.84, 0.62, 0.48},
        {0.72, 0.50, 0.36}, {0.55, 0.37, 0.26}, {0.36, 0.23, 0.16},
    };
    const int column = std::min(2, static_cast<int>(p.u(x) * 3.0));
    const int row = std::min(1, static_cast<int>(p.v(y) * 2.0));
    const double* tone = tones[row * 3 + column];
    const double within = std::fmod(p.v(y) * 2.0, 1.0);
    const double shade = 1.08 - 0.2 * within;
    return opaque(clamp01(tone[0] * shade), clamp01(tone[1] * shade), clamp01(tone[2] * shade));
}

// Chroma green with a gentle falloff and a subject: a skin-tone head with
// dark hair and a grey shirt.
Rgba greenScreen(const Panel& p, int x, int y)
{
    const double u = p.u(x), v = p.v(y);
    const double aspect = double(p.x1 - p.x0) / std::max(1, p.y1 - p.y0);
    // Bright enough, with little enough falloff, that a keyer's default
    // (pure green) key takes the whole screen.
    const double falloff = 1.0 - 0.12 * std::hypot(u - 0.5, v - 0.5);
    Rgba colour = opaque(0.02 * falloff, 0.95 * falloff, 0.06 * falloff);
    const double headX = (u - 0.5) * aspect, headY = v - 0.42;
    const double head = std::hypot(headX / 0.16, headY / 0.2);
    if (v > 0.72 && std::fabs((u - 0.5) * aspect) < 0.2 + 0.6 * (v - 0.72))
        colour = opaque(0.45, 0.47, 0.5);
    if (head < 1.0)
        colour = headY < -0.08 && head > 0.6 ? opaque(0.16, 0.1, 0.07) : opaque(0.87, 0.67, 0.55);
    return colour;
}

// One-pixel checker, one-pixel lines, two-pixel checker and rings.
Rgba fineDetail(const Panel& p, int x, int y)
{
    const int lx = x - p.x0, ly = y - p.y0;
    const double u = p.u(x), v = p.v(y);
    if (u < 0.5 && v < 0.5)
        return ((lx + ly) & 1) ? opaque(1, 1, 1) : opaque(0, 0, 0);
    if (u >= 0.5 && v < 0.5)
        return (lx % 4 == 0) ? opaque(1, 1, 1) : ((ly % 4 == 0) ? opaque(0.9, 0.1, 0.1) : opaque(0.1, 0.1, 0.1));
    if (u < 0.5)
        return (((lx / 2) + (ly / 2)) & 1) ? opaque(0.8, 0.8, 0.8) : opaque(0.2, 0.2, 0.2);
    const double cx = (p.x0 + p.x1) * 0.75 - p.x0 * 0.5, cy = (p.y0 + p.y1) * 0.75 - p.y0 * 0.5;
    const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
    const double ring = 0.5 + 0.5 * std::cos(r * r * 0.02);
    return opaque(ring, ring, ring);
}

// A warm disc with a cut-out ring on transparency; alpha rises over about
// six pixels at every edge. Colour under zero alpha is kept (straight).
Rgba softShape(const Panel& p, int x, int y)
{
    const double cx = (p.x0 + p.x1) * 0.5, cy = (p.y0 + p.y1) * 0.5;
    const double radius = 0.4 * std::min(p.x1 - p.x0, p.y1 - p.y0);
    const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
    const double feather = 6.0;
    const double outer = 1.0 - smoothstep(radius - feather, radius, r);
    const double hole = smoothstep(radius * 0.45 - feather, radius * 0.45, r)
                        + (1.0 - smoothstep(radius * 0.25 - feather, radius * 0.25, r));
    const double alpha = clamp01(outer * std::min(1.0, hole));
    const double angle = std::atan2(y + 0.5 - cy, x + 0.5 - cx);
    return {float(0.95), float(0.55 + 0.3 * std::sin(angle)), float(0.15 + 0.1 * std::cos(angle)), float(alpha)};
}

} // namespace

World makeSampleFrame(int width, int height, Depth depth, int paddingBytes)
{
    World world(width, height, depth, paddingBytes);
    const int xs[4] = {0, width / 3, width * 2 / 3, width};
    const int ys[3] = {0, height / 2, height};
    const Panel panels[6] = {
        {xs[0], ys[0], xs[1], ys[1]}, {xs[1], ys[0], xs[2], ys[1]}, {xs[2], ys[0], xs[3], ys[1]},
        {xs[0], ys[1], xs[1], ys[2]}, {xs[1], ys[1], xs[2], ys[2]}, {xs[2], ys[1], xs[3], ys[2]},
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgba colour;
            if (panels[0].contains(x, y)) colour = colourRamps(panels[0], x, y);
            else if (panels[1].contains(x, y)) colour = skinTones(panels[1], x, y);
            else if (panels[2].contains(x, y)) colour = greenScreen(panels[2], x, y);
            else if (panels[3].contains(x, y)) colour = greyAndPrimaries(panels[3], x, y);
            else if (panels[4].contains(x, y)) colour = fineDetail(panels[4], x, y);
            else colour = softShape(panels[5], x, y);
            world.set(x, y, colour);
        }
    }
    return world;
}

} // namespace TamrelHost
