#pragma once
// The fill plug-in loaded in the stand-in host with its parameters set up.

#include "FillReference.h"
#include "TamrelHost/TamrelHost.h"
#include "support/LoadedPlugin.h"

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

class LoadedJorvale : public TamrelTest::LoadedPlugin {
public:
    LoadedJorvale() : LoadedPlugin("Jorvale", 8) {}

    // Stop k: colour, opacity and position in percent.
    void setStop(int k, int r, int g, int b, double opacity, double position)
    {
        setColor(StopColor(k), A_u_char(r), A_u_char(g), A_u_char(b));
        setFloat(StopOpacity(k), opacity);
        setFloat(StopPosition(k), position);
    }
};

inline FillReference::Rgba Color8(int r, int g, int b, int a = 255)
{
    return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
}

} // namespace JorvaleTest
