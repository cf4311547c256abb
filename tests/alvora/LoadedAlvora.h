#pragma once
// The chroma key plug-in loaded in the stand-in host, set up with its
// parameters, and the conversions between host worlds and the CPU reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <memory>
#include <string>

#include "ChromaKeyReference.h"
#include "TamrelHost/TamrelHost.h"

namespace AlvoraTest {

enum { kKeyColor = 1, kSimilarity = 2, kSmoothness = 3, kSpill = 4 };

inline std::string PluginPath() { return std::string(TAMREL_PLUGIN_DIR) + "/Alvora.so"; }

// Copies the plug-in (and its description) under another name, so that it
// loads afresh with its own statics. The copy stays loaded until the process
// ends (RTLD_NODELETE), as the plug-in's process-wide singletons expect.
inline std::string FreshCopy(const std::string& name)
{
    const std::string base = std::string(TAMREL_BINARY_DIR) + "/tests/alvora/" + name;
    for (const char* ext : {".so", ".desc"}) {
        std::ifstream in(std::string(TAMREL_PLUGIN_DIR) + "/Alvora" + ext, std::ios::binary);
        std::ofstream out(base + ext, std::ios::binary);
        out << in.rdbuf();
    }
    const std::string path = base + ".so";
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
        dlclose(handle);
    return path;
}

class LoadedAlvora {
public:
    explicit LoadedAlvora(const std::string& path = PluginPath())
        : mLibrary(TamrelHost::PluginLibrary::open(path)), mEffect(new TamrelHost::EffectInstance(mLibrary))
    {
        EXPECT_EQ(mEffect->globalSetup(), PF_Err_NONE);
        EXPECT_EQ(mEffect->paramsSetup(), PF_Err_NONE);
    }
    ~LoadedAlvora() { mEffect->globalSetdown(); }

    TamrelHost::EffectInstance& effect() { return *mEffect; }

    void setSliders(double similarity, double smoothness, double spill)
    {
        mEffect->param(kSimilarity).value.u.fs_d.value = similarity;
        mEffect->param(kSmoothness).value.u.fs_d.value = smoothness;
        mEffect->param(kSpill).value.u.fs_d.value = spill;
    }
    void setKey(A_u_char red, A_u_char green, A_u_char blue)
    {
        mEffect->param(kKeyColor).value.u.cd.value = PF_Pixel{255, red, green, blue};
    }
    void setDefaults()
    {
        setSliders(80, 70, 100);
        setKey(0, 255, 0);
    }

private:
    std::shared_ptr<TamrelHost::PluginLibrary> mLibrary;
    std::unique_ptr<TamrelHost::EffectInstance> mEffect;
};

// Row padding of every world in these tests (not a whole number of pixels).
constexpr int kPaddingBytes = 12;

// An 8-bit world with padded rows.
inline TamrelHost::World MakeWorld(int width, int height)
{
    return TamrelHost::World(width, height, TamrelHost::Depth::Eight, kPaddingBytes);
}

inline void SetPixel(TamrelHost::World& world, int x, int y, A_u_char r, A_u_char g, A_u_char b,
                     A_u_char a = 255)
{
    *world.pixel8(x, y) = PF_Pixel8{a, r, g, b};
}

// The reference's picture of exactly the bytes the world holds.
inline ChromaKeyReference::Image ToReference(const TamrelHost::World& world)
{
    ChromaKeyReference::Image image(world.width(), world.height());
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) {
            const PF_Pixel8* p = world.pixel8(x, y);
            image.at(x, y) = ChromaKeyReference::Rgba{p->red / 255.0, p->green / 255.0, p->blue / 255.0,
                                                      p->alpha / 255.0};
        }
    return image;
}

inline ChromaKeyReference::Rgba Output(const TamrelHost::World& world, int x, int y)
{
    const PF_Pixel8* p = world.pixel8(x, y);
    return ChromaKeyReference::Rgba{p->red / 255.0, p->green / 255.0, p->blue / 255.0, p->alpha / 255.0};
}

// Largest and mean channel difference between the output and the reference
// over a rectangle, in 8-bit levels.
struct Difference {
    double max = 0;
    double mean = 0;
};

inline Difference Compare(const TamrelHost::World& output, const ChromaKeyReference::Image& input,
                          const ChromaKeyReference::Settings& settings, int x0, int y0, int x1, int y1)
{
    Difference d;
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const ChromaKeyReference::Rgba want = ChromaKeyReference::expectedOutput(input, x, y, settings);
            const ChromaKeyReference::Rgba got = Output(output, x, y);
            for (double diff : {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a}) {
                const double levels = std::fabs(diff) * 255.0;
                d.max = std::max(d.max, levels);
                d.mean += levels;
                ++count;
            }
        }
    if (count)
        d.mean /= count;
    return d;
}

} // namespace AlvoraTest
