#pragma once
// The per-channel offset plug-in loaded in the stand-in host, set up with its
// parameters, and its frames against the CPU reference.

#include <string>

#include "PrismetReference.h"
#include "TamrelHost/TamrelHost.h"
#include "support/LoadedPlugin.h"
#include "support/PictureCompare.h"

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

inline std::string PluginPath() { return TamrelTest::PluginPath("Prismet"); }

class LoadedPrismet : public TamrelTest::LoadedPlugin {
public:
    LoadedPrismet() : LoadedPlugin("Prismet") {}

    // The host's values for the settings (distance at full resolution,
    // scale and lightness in percent).
    void set(const PrismetReference::Settings& s, double distance)
    {
        setPopup(kChannelOrder, s.order + 1);
        setAngle(kShiftAngle, s.angle);
        setFloat(kShiftDistance, distance);
        for (int c = 0; c < 3; ++c) {
            setFloat(kScaleR + c, s.scale[c] * 100.0);
            setFloat(kLightnessR + c, s.lightness[c] * 100.0);
        }
    }
};

// Row padding of every world in these tests (not a whole number of pixels).
constexpr int kPaddingBytes = 12;

inline TamrelHost::World MakeWorld(int width, int height)
{
    return TamrelHost::World(width, height, TamrelHost::Depth::Eight, kPaddingBytes);
}

using TamrelTest::Difference;

// Straight channels of the output against the reference, in 8-bit levels.
inline Difference Compare(const TamrelHost::World& output, const PrismetReference::Image& input,
                          const PrismetReference::Settings& settings)
{
    return TamrelTest::CompareStraight(
        output, [&](int x, int y) { return PrismetReference::expectedOutput(input, x, y, settings); });
}

} // namespace PrismetTest
