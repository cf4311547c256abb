#pragma once
// The per-channel offset plug-in loaded in the stand-in host, set up with its
// parameters, and the conversions between host worlds and the CPU reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "PrismetReference.h"
#include "TamrelHost/TamrelHost.h"

namespace PrismetTest {

enum {
    kChannelOrder = 1,
    kShiftAngle = 2,
    kShiftDistance = 3,
    kScaleR = 5,
    kScaleG = 6,
    kScaleB = 7,
    kLightnessR = 10,
    kLightnessG = 11,
    kLightnessB = 12
};

inline std::string PluginPath() { return std::string(TAMREL_PLUGIN_DIR) + "/Prismet.so"; }

class LoadedPrismet {
public:
    LoadedPrismet()
        : mLibrary(TamrelHost::PluginLibrary::open(PluginPath())), mEffect(new TamrelHost::EffectInstance(mLibrary))
    {
        EXPECT_EQ(mEffect->globalSetup(), PF_Err_NONE);
        EXPECT_EQ(mEffect->paramsSetup(), PF_Err_NONE);
    }
    ~LoadedPrismet() { mEffect->globalSetdown(); }

    TamrelHost::EffectInstance& effect() { return *mEffect; }

    void setFloat(int index, double value) { mEffect->param(index).value.u.fs_d.value = value; }

    // The host's values for the settings (distance at full resolution,
    // scale and lightness in percent).
    void set(const PrismetReference::Settings& s, double distance)
    {
        mEffect->param(kChannelOrder).value.u.pd.value = s.order + 1;
        mEffect->param(kShiftAngle).value.u.ad.value = static_cast<PF_Fixed>(std::lround(s.angle * 65536.0));
        setFloat(kShiftDistance, distance);
        for (int c = 0; c < 3; ++c) {
            setFloat(kScaleR + c, s.scale[c] * 100.0);
            setFloat(kLightnessR + c, s.lightness[c] * 100.0);
        }
    }

private:
    std::shared_ptr<TamrelHost::PluginLibrary> mLibrary;
    std::unique_ptr<TamrelHost::EffectInstance> mEffect;
};

// Row padding of every world in these tests (not a whole number of pixels).
constexpr int kPaddingBytes = 12;

inline TamrelHost::World MakeWorld(int width, int height)
{
    return TamrelHost::World(width, height, TamrelHost::Depth::Eight, kPaddingBytes);
}

inline PrismetReference::Image ToReference(const TamrelHost::World& world)
{
    PrismetReference::Image image(world.width(), world.height());
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) {
            const PF_Pixel8* p = world.pixel8(x, y);
            image.at(x, y) = PrismetReference::Rgba{p->red / 255.0, p->green / 255.0, p->blue / 255.0,
                                                    p->alpha / 255.0};
        }
    return image;
}

struct Difference {
    double max = 0;  // 8-bit levels
    double mean = 0;
};

inline Difference Compare(const TamrelHost::World& output, const PrismetReference::Image& input,
                          const PrismetReference::Settings& settings)
{
    Difference d;
    int count = 0;
    for (int y = 0; y < output.height(); ++y)
        for (int x = 0; x < output.width(); ++x) {
            const PrismetReference::Rgba want = PrismetReference::expectedOutput(input, x, y, settings);
            const PF_Pixel8* got = output.pixel8(x, y);
            const double diffs[4] = {got->red - want.r * 255, got->green - want.g * 255, got->blue - want.b * 255,
                                     got->alpha - want.a * 255};
            for (double diff : diffs) {
                d.max = std::max(d.max, std::fabs(diff));
                d.mean += std::fabs(diff);
                ++count;
            }
        }
    if (count)
        d.mean /= count;
    return d;
}

} // namespace PrismetTest
