#pragma once
// Shared pieces of the render-road tests: pattern worlds, the identity
// renderer on the road, and comparison against the CPU reference.

#include <glbinding/gl33core/gl.h>

#include <cmath>
#include <functional>

#include "Common/IdentityRender.h"
#include "GL/GLMainFrameBuffer.h"
#include "GL/RenderRoad.h"
#include "IdentityReference.h"
#include "support/FakeHost.h"
#include "support/GLTestContext.h"
#include "support/TestWorld.h"

namespace TamrelTest {

using Tamrel::UnitTest::GLMainFrameBuffer;
using Tamrel::UnitTest::IdentityRender;
using Tamrel::UnitTest::RenderFrame;
using Tamrel::UnitTest::RenderOptions;
using Tamrel::UnitTest::RenderRoad;

inline IdentityRender& Identity()
{
    static IdentityRender* render = new IdentityRender();   // lives for the program, as a plug-in's singleton
    return *render;
}

// Straight colour of the pattern at (x, y), in 0..1, alpha first; every few
// pixels transparent, opaque, or in between. The values lie on the 8-bit
// grid, so that no product falls exactly half-way between two target steps
// (where GPUs may round either way).
inline void PatternColour(int x, int y, double& a, double& r, double& g, double& b)
{
    static const double alphas[] = {1.0, 0.0, 128.0 / 255.0, 200.0 / 255.0, 1.0 / 255.0, 64.0 / 255.0, 1.0};
    a = alphas[(x + 3 * y) % 7];
    r = ((x * 37 + y * 11) % 256) / 255.0;
    g = ((x * 13 + y * 71 + 40) % 256) / 255.0;
    b = ((x * 5 + y * 29 + 200) % 256) / 255.0;
}

inline void FillPattern(TestWorld& world)
{
    for (int y = 0; y < world.height(); ++y) {
        for (int x = 0; x < world.width(); ++x) {
            double a, r, g, b;
            PatternColour(x, y, a, r, g, b);
            if (world.format() == PF_PixelFormat_ARGB32) {
                world.pixel8(x, y) = PF_Pixel8{static_cast<A_u_char>(std::lround(a * 255)),
                                               static_cast<A_u_char>(std::lround(r * 255)),
                                               static_cast<A_u_char>(std::lround(g * 255)),
                                               static_cast<A_u_char>(std::lround(b * 255))};
            } else if (world.format() == PF_PixelFormat_ARGB64) {
                world.pixel16(x, y) = PF_Pixel16{static_cast<A_u_short>(std::lround(a * 32768)),
                                                 static_cast<A_u_short>(std::lround(r * 32768)),
                                                 static_cast<A_u_short>(std::lround(g * 32768)),
                                                 static_cast<A_u_short>(std::lround(b * 32768))};
            } else {
                world.pixelFloat(x, y) = PF_PixelFloat{static_cast<float>(a), static_cast<float>(r),
                                                       static_cast<float>(g), static_cast<float>(b)};
            }
        }
    }
}

// A host pixel of any depth as straight colour in 0..1.
inline void ReadColour(TestWorld& world, int x, int y, double c[4])
{
    if (world.format() == PF_PixelFormat_ARGB32) {
        const PF_Pixel8& p = world.pixel8(x, y);
        c[0] = p.alpha / 255.0, c[1] = p.red / 255.0, c[2] = p.green / 255.0, c[3] = p.blue / 255.0;
    } else if (world.format() == PF_PixelFormat_ARGB64) {
        const PF_Pixel16& p = world.pixel16(x, y);
        c[0] = p.alpha / 32768.0, c[1] = p.red / 32768.0, c[2] = p.green / 32768.0, c[3] = p.blue / 32768.0;
    } else {
        const PF_PixelFloat& p = world.pixelFloat(x, y);
        c[0] = p.alpha, c[1] = p.red, c[2] = p.green, c[3] = p.blue;
    }
}

// The bits of a host pixel format: 8, 16 or 32.
inline int DepthOf(int format)
{
    return format == PF_PixelFormat_ARGB32 ? 8 : format == PF_PixelFormat_ARGB64 ? 16 : 32;
}

// One host unit of 0..1: 255 (8-bit), 32768 (16-bit) or 1 (float).
inline double HostRange(int format)
{
    return format == PF_PixelFormat_ARGB32 ? 255.0 : format == PF_PixelFormat_ARGB64 ? 32768.0 : 1.0;
}

inline double HostChannel(TestWorld& world, int x, int y, int channel)
{
    if (world.format() == PF_PixelFormat_ARGB32) {
        const PF_Pixel8& p = world.pixel8(x, y);
        const A_u_char v[4] = {p.alpha, p.red, p.green, p.blue};
        return v[channel];
    }
    if (world.format() == PF_PixelFormat_ARGB64) {
        const PF_Pixel16& p = world.pixel16(x, y);
        const A_u_short v[4] = {p.alpha, p.red, p.green, p.blue};
        return v[channel];
    }
    const PF_PixelFloat& p = world.pixelFloat(x, y);
    const float v[4] = {p.alpha, p.red, p.green, p.blue};
    return v[channel];
}

// One 8-bit step of the output, in the output's units.
inline double StepOf(int format)
{
    return format == PF_PixelFormat_ARGB32 ? 1.0 : format == PF_PixelFormat_ARGB64 ? 257.0 : 1.0 / 255.0;
}

struct Deviation {
    double maxSteps = 0.0;
    double meanSteps = 0.0;
};

// How far `output` lies from the identity reference of `input` over their
// overlap, in 8-bit steps.
inline Deviation CompareWithIdentity(TestWorld& input, TestWorld& output)
{
    const double step = StepOf(output.format());
    Deviation d;
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < std::min(input.height(), output.height()); ++y) {
        for (int x = 0; x < std::min(input.width(), output.width()); ++x) {
            double c[4];
            ReadColour(input, x, y, c);
            const ExpectedColour e = IdentityThroughTargets(c[0], c[1], c[2], c[3], DepthOf(input.format()));
            const double expected[4] = {e.alpha, e.red, e.green, e.blue};
            // A float frame is compared premultiplied: where the input is
            // transparent, the effect's filtered read may leave a trace of
            // alpha (float precision) with any colour.
            const bool premultiplied = output.format() == PF_PixelFormat_ARGB128;
            const double gotAlpha = premultiplied ? HostChannel(output, x, y, 0) : 1.0;
            for (int ch = 0; ch < 4; ++ch) {
                const double got = HostChannel(output, x, y, ch) * (ch > 0 ? gotAlpha : 1.0);
                const double want = expected[ch] * (ch > 0 && premultiplied ? e.alpha : 1.0);
                const double diff = std::fabs(got - want * HostRange(output.format())) / step;
                d.maxSteps = std::max(d.maxSteps, diff);
                sum += diff;
                ++count;
            }
        }
    }
    d.meanSteps = count ? sum / count : 0.0;
    return d;
}

// Whether every pixel of `world` outside the top-left width x height is 0.
inline bool ClearedOutside(TestWorld& world, int width, int height)
{
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x)
            if (x >= width || y >= height)
                for (int ch = 0; ch < 4; ++ch)
                    if (HostChannel(world, x, y, ch) != 0.0)
                        return false;
    return true;
}

inline void IdentityDraw(RenderFrame& frame)
{
    Identity().draw(frame.texture, frame.multiplier16bit);
}

// The identity road between two worlds; the host reports the input's format.
inline PF_Err RenderIdentity(FakeHost& host, TestWorld& input, TestWorld& output,
                             RenderOptions options = RenderOptions(),
                             const std::function<void(RenderFrame&)>& prepare = nullptr,
                             const std::function<void(RenderFrame&)>& draw = IdentityDraw)
{
    host.worldFormats.emplace(input.def(), input.format());   // unless the test set another
    options.askPixelFormat = true;
    return RenderRoad::RenderWorlds(options, host.inData(), host.outData(), host.params(), nullptr, input.def(),
                                    output.def(), prepare, draw);
}

// What most road tests render with: a frame buffer of their own, options
// that use it, a patterned input (rows padded by `inputPadding` bytes) and
// an output of its size.
struct PatternRoad {
    PatternRoad(int format, int width, int height, int inputPadding = 0)
        : input(format, width, height, inputPadding), output(format, width, height, 0)
    {
        options.frameBuffer = &frameBuffer;
        FillPattern(input);
    }
    PatternRoad(const PatternRoad&) = delete;
    PatternRoad& operator=(const PatternRoad&) = delete;

    GLMainFrameBuffer frameBuffer;
    RenderOptions options;
    TestWorld input;
    TestWorld output;
};

} // namespace TamrelTest
