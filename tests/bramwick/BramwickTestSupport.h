#pragma once
// The bevel plug-in in the stand-in host: one instance per test, set up as
// the host sets it up, and the pictures the render tests feed it.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "BevelReference.h"
#include "TamrelHost/TamrelHost.h"

namespace BramwickTest {

enum {
    kPanel = 1,
    kBevelStart = 3,
    kBevelEnd = 4,
    kGamma = 6,
    kMapType = 14,
    kColor = 15,
    kMapLayer = 16,
    kMapSize = 17,
    kMapEvolution = 18,
    kL1Type = 24,
    kL1Target = 27,
    kL2Type = 32,
    kL2Target = 35,
    kNumParams = 40
};

// The plug-in, loaded once and kept loaded until the process ends
// (RTLD_NODELETE): its process-wide statics, such as the panel colours made
// at the first draw, live as long as the plug-in stays loaded.
inline std::shared_ptr<TamrelHost::PluginLibrary> Library()
{
    static std::shared_ptr<TamrelHost::PluginLibrary> library = [] {
        const std::string path = std::string(TAMREL_PLUGIN_DIR) + "/Bramwick.so";
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
            dlclose(handle);
        return TamrelHost::PluginLibrary::open(path);
    }();
    return library;
}

class BramwickFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        instance.reset(new TamrelHost::EffectInstance(Library()));
        ASSERT_EQ(instance->globalSetup(), PF_Err_NONE);
        ASSERT_EQ(instance->paramsSetup(), PF_Err_NONE);
    }
    void TearDown() override
    {
        EXPECT_EQ(instance->counters().outstandingParams(), 0);
        EXPECT_EQ(instance->counters().outstandingSuites(), 0);
        instance->globalSetdown();
    }

    void set(const std::string& name, const std::string& value)
    {
        std::string error;
        ASSERT_TRUE(instance->setParam(name, value, error)) << name << ": " << error;
    }

    TamrelHost::World render(TamrelHost::World& input, PF_Err expected = PF_Err_NONE)
    {
        TamrelHost::World output(input.width(), input.height(), TamrelHost::Depth::Eight);
        EXPECT_EQ(instance->render(input, output), expected);
        return output;
    }

    std::unique_ptr<TamrelHost::EffectInstance> instance;
};

// A layer of width x height, opaque orange inside [x0, x1) x [y0, y1) and
// transparent elsewhere (its colour does not matter to the bevel).
inline TamrelHost::World Rectangle(int width, int height, int x0, int y0, int x1, int y1)
{
    TamrelHost::World world(width, height, TamrelHost::Depth::Eight);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            world.set(x, y, inside ? TamrelHost::Rgba{0.9f, 0.5f, 0.1f, 1.0f} : TamrelHost::Rgba{0, 0, 0, 0});
        }
    return world;
}

struct Difference {
    double max = 0;
    double mean = 0;
    int count = 0;
};

// Premultiplied channels of the output against the expected straight colour
// and alpha, in 8-bit levels, over the pixels `use` accepts.
inline Difference Compare(const TamrelHost::World& output,
                          const std::function<BevelReference::Rgba(int, int)>& expected,
                          const std::function<bool(int, int)>& use = [](int, int) { return true; })
{
    Difference d;
    for (int y = 0; y < output.height(); ++y)
        for (int x = 0; x < output.width(); ++x) {
            if (!use(x, y))
                continue;
            const TamrelHost::Rgba got = output.get(x, y);
            const BevelReference::Rgba want = expected(x, y);
            const double e[4] = {got.r * got.a - want.r * want.a, got.g * got.a - want.g * want.a,
                                 got.b * got.a - want.b * want.a, got.a - want.a};
            for (double v : e) {
                const double levels = std::fabs(v) * 255.0;
                d.max = std::max(d.max, levels);
                d.mean += levels;
            }
            ++d.count;
        }
    if (d.count)
        d.mean /= 4.0 * d.count;
    return d;
}

inline std::ostream& operator<<(std::ostream& os, const Difference& d)
{
    return os << "max " << d.max << " mean " << d.mean << " over " << d.count << " pixels";
}

} // namespace BramwickTest
