/*
 * Works out the colour and alpha expected for one pixel of a lit bevel. Shade ties the steps
 * together: Bump turns a height into relief, Normal takes the slope from the neighbouring bumps,
 * the normal shifts the lookup of the surface colour, and Lit adds the lights. Heights must
 * already be divided by endPx, because the ramp in Bump ends at 1. PatternColour stands apart from
 * that path and can serve as the surface colour source.
 */
#include "BevelReference.h"

#include <algorithm>
#include <cmath>

namespace BevelReference {

using TamrelTest::Clamp01;

namespace {

const double kPi = 3.14159265359;
// Keeps the division by the cubed distance finite when a light sits on the surface point.
const double kMinLightDistance = 0.001;

Vec3d Sub(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3d Add(const Vec3d& a, const Vec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3d Scale(const Vec3d& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Vec3d& a) { return std::sqrt(Dot(a, a)); }
// The vector must not have zero length.
Vec3d Normalize(const Vec3d& a) { return Scale(a, 1.0 / Length(a)); }

// smoothstep, a hard step where the edges meet.
double RampStep(double edge0, double edge1, double x)
{
    // Also avoids 0/0 below; x exactly on the edge gives 0. With edges 0 and 1, x = 0.25 gives
    // 0.0625 * 2.5 = 0.156.
    if (edge1 <= edge0)
        return x > edge0 ? 1.0 : 0.0;
    const double t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

// Runs from 0 at c = 0 to 1 at c = 1; k must be above 0 or c = 0 would divide by zero.
double SmithG(double c, double k)
{
    const double cp = std::max(c, 0.0);
    return cp / (cp * (1.0 - k) + k);
}

Rgb Contribution(const Light& light, const Vec3d& N, const Vec3d& V, const Vec3d& sp, const Rgb& albedo,
                 const Settings& s, int width, int height)
{
    // Pixels become fractions of the frame, the space of the surface point. Negative z is the
    // viewer's side, so a positive height puts the light in front of the surface.
    const Vec3d position{light.x / width, light.y / height, -light.height};
    const Vec3d target{light.targetX / width, light.targetY / height, 0.0};
    // A parallel light has the same direction and distance for the whole frame; a point light's
    // change with the surface point.
    const Vec3d ld = light.type == 1 ? Sub(position, target) : Sub(position, sp);
    const double d = std::max(Length(ld), kMinLightDistance);
    const Vec3d L = Scale(ld, 1.0 / d);
    const Vec3d H = Normalize(Add(V, L));
    const double luma = 0.2125 * albedo.r + 0.7154 * albedo.g + 0.0721 * albedo.b;
    // Falls off with the cube of the distance: at d = 2 an eighth is left. The albedo's luma
    // scales the highlight as well as the diffuse part.
    const double attenuation = luma * light.intensity / (d * d * d);

    // Roughness is squared twice, so 0.45 gives a2 = 0.041. It must be above 0, or D becomes 0/0
    // where N and H coincide.
    const double a = s.roughness * s.roughness;
    const double a2 = a * a;
    const double NdotH = std::max(Dot(N, H), 0.0);
    const double q = NdotH * NdotH * (a2 - 1.0) + 1.0;
    const double D = a2 / (kPi * q * q);
    const double k = (s.roughness + 1.0) * (s.roughness + 1.0) / 8.0;
    const double NdotV = std::max(Dot(N, V), 0.0);
    const double NdotL = std::max(Dot(N, L), 0.0);
    const double G = SmithG(NdotV, k) * SmithG(NdotL, k);
    const double fresnel = std::pow(std::max(1.0 - std::max(Dot(H, V), 0.0), 0.0), 5.0);

    const double base[3] = {albedo.r, albedo.g, albedo.b};
    const double colour[3] = {light.colour.r, light.colour.g, light.colour.b};
    double out[3];
    for (int c = 0; c < 3; ++c) {
        // At metallic 1, F0 and F are 1 and kD is 0, so only the specular part is left. At
        // metallic 0, F0 is 0.04.
        const double F0 = 0.04 + (1.0 - 0.04) * s.metallic;
        const double F = F0 + (1.0 - F0) * fresnel;
        // The 0.001 keeps the quotient finite when the light or the eye is at or below the
        // horizon.
        const double specular = D * G * F / (4.0 * NdotV * NdotL + 0.001);
        const double kD = (1.0 - F) * (1.0 - s.metallic);
        out[c] = (kD * base[c] / kPi + specular) * colour[c] * attenuation * NdotL;
    }
    return {out[0], out[1], out[2]};
}

} // namespace

Settings Defaults(int width, int height)
{
    Settings s;
    s.lights[0].x = 0.1 * width;
    s.lights[0].y = 0.0;
    s.lights[0].height = 0.36;
    s.lights[0].targetX = 0.5 * width;
    s.lights[0].targetY = 0.5 * height;
    s.lights[0].colour = {83 / 255.0, 66 / 255.0, 49 / 255.0};
    s.lights[1].x = 0.9 * width;
    s.lights[1].y = 1.0 * height;
    s.lights[1].height = 0.8;
    s.lights[1].targetX = 0.5 * width;
    s.lights[1].targetY = 0.5 * height;
    s.lights[1].colour = {10 / 255.0, 30 / 255.0, 80 / 255.0};
    // Shade calls the map, and an empty std::function throws, so Settings built by hand need one
    // too.
    s.map = Solid(155 / 255.0, 155 / 255.0, 155 / 255.0);
    return s;
}

std::function<Rgb(double, double)> Solid(double r, double g, double b)
{
    return [r, g, b](double, double) { return Rgb{r, g, b}; };
}

double HeightMap::clamped(int x, int y) const
{
    x = std::min(mWidth - 1, std::max(0, x));
    y = std::min(mHeight - 1, std::max(0, y));
    return mHeights[size_t(y) * mWidth + x];
}

int RectangleDistance(int x, int y, int x0, int y0, int x1, int y1)
{
    if (x < x0 || x >= x1 || y < y0 || y >= y1)
        return 0;
    // The transparent neighbours are x0 - 1 and x1, hence the + 1 on the near side only. For [10,
    // 20), x = 10 and x = 19 both give 1, and x = 14 gives min(5, 6) = 5.
    return std::min(std::min(x - x0 + 1, x1 - x), std::min(y - y0 + 1, y1 - y));
}

HeightMap RectangleHeights(int width, int height, int x0, int y0, int x1, int y1, double endPx)
{
    HeightMap map(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            map.at(x, y) = RectangleDistance(x, y, x0, y0, x1, y1) / endPx;
    return map;
}

double Bump(double h, const Settings& s)
{
    // Without a bevel the start is 1, the ramp's edges meet and RampStep becomes a hard step. With
    // start 20 and end 60, a pixel 40 deep has h = 0.667, which is halfway up the ramp:
    // 0.5^(1/2.2) is about 0.73.
    const double startClip = s.endPx > 0 ? s.startPx / s.endPx : 1.0;
    return std::fabs(std::pow(RampStep(startClip, 1.0, h), 1.0 / s.gamma));
}

Vec3d Normal(const HeightMap& heights, const Settings& s, int x, int y)
{
    // The texel step is negative: "l" is the texel to the right, "t" the row
    // above in texture rows.
    auto bump = [&](int dx, int dy) { return Bump(heights.clamped(x + dx, y + dy), s); };
    const double tl = bump(1, -1), l = bump(1, 0), bl = bump(1, 1);
    const double t = bump(0, -1), b = bump(0, 1);
    const double tr = bump(-1, -1), r = bump(-1, 0), br = bump(-1, 1);
    // The weights are not normalised: a bump rising by 0.01 per pixel to the right gives dx = 32 *
    // 0.01 = 0.32 at downsample 1. Flat ground gives (0, 0, -1), facing the viewer, and the fixed
    // z keeps the length above zero.
    const double dx = (3 * tl + 10 * l + 3 * bl - 3 * tr - 10 * r - 3 * br) / s.downsample;
    const double dy = (3 * tl + 10 * t + 3 * tr - 3 * bl - 10 * b - 3 * br) / s.downsample;
    return Normalize({-dx, dy, -1.0});
}

Rgb Lit(const Vec3d& N, double u, double v, const Rgb& albedo, const Settings& s, int width, int height)
{
    const Vec3d sp{u, v, 0.0};
    // The eye sits one unit in front of the frame's centre, so this vector is at least 1 long.
    const Vec3d V = Normalize(Sub(Vec3d{0.5, 0.5, -1.0}, sp));
    Rgb colour{s.ambient * albedo.r, s.ambient * albedo.g, s.ambient * albedo.b};
    for (const Light& light : s.lights) {
        const Rgb c = Contribution(light, N, V, sp, albedo, s, width, height);
        colour.r += c.r;
        colour.g += c.g;
        colour.b += c.b;
    }
    // Clamped only after both lights are added, so a bright sum saturates per channel.
    return {Clamp01(colour.r), Clamp01(colour.g), Clamp01(colour.b)};
}

double MirrorRepeat(double p)
{
    const double g = std::floor(p);
    const double f = p - g;
    // fabs is needed because fmod keeps the sign: -0.25 has g = -1 and f = 0.75, an odd tile, and
    // gives 0.25. Likewise 1.25 gives 0.75.
    return std::fmod(std::fabs(g), 2.0) == 1.0 ? 1.0 - f : f;
}

Rgba Shade(const HeightMap& heights, const Settings& s, int x, int y)
{
    const int width = heights.width(), height = heights.height();
    const double u = (x + 0.5) / width, v = (y + 0.5) / height;
    const Vec3d N = Normal(heights, s, x, y);
    const double w = Bump(heights.clamped(x, y), s);
    // The shift scales with the bump, so where the relief is 0 the map is read straight at the
    // pixel.
    const Rgb albedo =
        s.map(MirrorRepeat(u - w * N.x * s.bevelHeight), MirrorRepeat(v - w * N.y * s.bevelHeight));
    const Rgb colour = Lit(N, u, v, albedo, s, width, height);
    const double feather = s.edgeFeather * 0.1;
    // With clip 0.2 and full feather, alpha rises from 0.2 to 0.28. Without feather it is a hard
    // step at the clip.
    const double alpha = RampStep(s.edgeClip, s.edgeClip + (1.0 - s.edgeClip) * feather, w);
    return {colour.r, colour.g, colour.b, alpha};
}

} // namespace BevelReference

namespace BevelReference {

Rgb PatternColour(Pattern pattern, double u, double v, double mapSizeValue, double evolutionValue)
{
    // Rounded to float before use, because the loops feed their results back in and small rounding
    // differences can grow.
    const float mapSize = float(mapSizeValue);
    const float evolution = float(evolutionValue);
    if (pattern == Pattern::Rainbow) {
        float px = float(u) * 2.0f - 1.0f, py = float(v) * 2.0f - 1.0f;
        // The product is truncated before the subtraction: map size 1 gives level 40 and 39
        // passes, and 10 gives 3 passes.
        const int level = 44 - int(mapSize * 4.0f);
        for (int n = 1; n < level; ++n) {
            const float i = float(n);
            const float ox = px + (0.5f / i) * std::cos(i * py + evolution * 11.0f / 37.0f + 0.03f * i) + 1.3f;
            const float oy = py + (0.5f / i) * std::cos(i * px + evolution * 17.0f / 41.0f + 0.03f * (i + 10.0f)) + 1.9f;
            // Both new coordinates come from the old pair, so neither may be stored before both
            // are computed.
            px = ox;
            py = oy;
        }
        return {0.5 * std::sin(3.0f * px) + 0.5, 0.5 * std::sin(3.0f * py) + 0.5, std::sin(1.3f * px + 1.7f * py)};
    }
    float qx = 7.0f * (float(u) - 0.5f), qy = 7.0f * (float(v) - 0.5f);
    const float level = 44.4f - mapSize * 4.0f;
    // The step grows by a tenth per pass, so map size 1, with level 40.4, also takes 39 passes.
    for (float i = 1.0f; i < level; i *= 1.1f) {
        const float ox = qx + (0.5f / i) * std::cos(i * qy + evolution * 0.297f + 0.03f * i) + 1.3f;
        const float oy = qy + (0.5f / i) * std::cos(i * qx + evolution * 0.414f + 0.03f * (i + 10.0f)) + 1.9f;
        qx = ox;
        qy = oy;
    }
    const float cx = 0.5f * std::sin(3.0f * qx) + 0.5f, cy = 0.5f * std::sin(3.0f * qy) + 0.5f;
    const float cz = std::sin(1.3f * qx + 1.7f * qy);
    // cz can be negative, so f spans -0.43 to 1.29 and the result may leave 0..1; Lit clamps after
    // lighting.
    const float f = 0.43f * (cx + cy + cz);
    if (pattern == Pattern::Golden)
        return {f + 0.6, 0.2 + 0.75 * f, 0.2};
    return {0.35 * f + 0.4, 0.25 * f, 0.5};
}

} // namespace BevelReference
