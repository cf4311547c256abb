#pragma once
// The fill plug-in loaded in the stand-in host with its parameters set up,
// and the conversions between host worlds and the CPU reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "FillReference.h"
#include "TamrelHost/TamrelHost.h"

namespace JorvaleTest {

enum {
    kFillType = 1,
    kSolidColor = 2,
    kGradientStart = 3,
    kGradientEnd = 4,
    kRadialRadius = 5,
    kRadialCenter = 6,
    kFocalOffsetAngle = 7,
    kFocalOffsetDistance = 8,
    kSweepCenter = 9,
    kBlendMode = 10,
    kColorStopAmount = 11,
    kNumParams = 67,
};

// Parameters of stop group k (1-based).
inline int StopGroup(int k) { return 12 + 5 * (k - 1); }
inline int StopColor(int k) { return StopGroup(k) + 1; }
inline int StopOpacity(int k) { return StopGroup(k) + 2; }
inline int StopPosition(int k) { return StopGroup(k) + 3; }

inline std::string PluginPath() { return std::string(TAMREL_PLUGIN_DIR) + "/Jorvale.so"; }

class LoadedJorvale {
public:
    LoadedJorvale()
        : mLibrary(TamrelHost::PluginLibrary::open(PluginPath())), mEffect(new TamrelHost::EffectInstance(mLibrary))
    {
        EXPECT_EQ(mEffect->globalSetup(), PF_Err_NONE);
        EXPECT_EQ(mEffect->paramsSetup(), PF_Err_NONE);
    }
    ~LoadedJorvale() { mEffect->globalSetdown(); }

    TamrelHost::EffectInstance& effect() { return *mEffect; }

    // Every parameter back at its default, every stream shown.
    void reset()
    {
        for (int i = 1; i < static_cast<int>(mEffect->params().size()); ++i) {
            TamrelHost::resetToDefault(mEffect->param(i));
            mEffect->setHidden(i, false);
        }
        mEffect->failures() = TamrelHost::FailureInjection();
        mEffect->setDownsample(1);
    }

    void set(int index, const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(mEffect->setParam("#" + std::to_string(index), text, error)) << error;
    }
    void setPopup(int index, int hostValue) { mEffect->param(index).value.u.pd.value = hostValue; }
    void setColor(int index, int r, int g, int b)
    {
        mEffect->param(index).value.u.cd.value = PF_Pixel{255, A_u_char(r), A_u_char(g), A_u_char(b)};
    }
    // Stop k: colour, opacity and position in percent.
    void setStop(int k, int r, int g, int b, double opacity, double position)
    {
        setColor(StopColor(k), r, g, b);
        mEffect->param(StopOpacity(k)).value.u.fs_d.value = opacity;
        mEffect->param(StopPosition(k)).value.u.fs_d.value = position;
    }

private:
    std::shared_ptr<TamrelHost::PluginLibrary> mLibrary;
    std::unique_ptr<TamrelHost::EffectInstance> mEffect;
};

inline FillReference::Rgba Straight(const PF_Pixel8& p)
{
    return {p.red / 255.0, p.green / 255.0, p.blue / 255.0, p.alpha / 255.0};
}

inline FillReference::Rgba Color8(int r, int g, int b, int a = 255)
{
    return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
}

// Largest and mean difference of premultiplied channels and alpha, in 8-bit
// levels, between the output and the reference over the whole world.
struct Difference {
    double max = 0;
    double mean = 0;
    int worstX = 0, worstY = 0;
    std::string describe() const
    {
        std::ostringstream text;
        text << "max " << max << " mean " << mean << " worst at (" << worstX << ", " << worstY << ")";
        return text.str();
    }
};

template <typename Want>
Difference Compare(const TamrelHost::World& output, Want want, int x0, int y0, int x1, int y1)
{
    Difference d;
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const FillReference::Rgba w = want(x, y);
            const FillReference::Rgba g = Straight(*output.pixel8(x, y));
            const double diffs[4] = {g.r * g.a - w.r * w.a, g.g * g.a - w.g * w.a, g.b * g.a - w.b * w.a, g.a - w.a};
            for (double diff : diffs) {
                const double levels = std::fabs(diff) * 255.0;
                if (levels > d.max) {
                    d.max = levels;
                    d.worstX = x;
                    d.worstY = y;
                }
                d.mean += levels;
                ++count;
            }
        }
    if (count)
        d.mean /= count;
    return d;
}

} // namespace JorvaleTest
