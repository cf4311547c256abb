#pragma once
// The glitch's maths on the CPU where it does not depend on the shader's
// random numbers: Bad TV with its clock at 0, Bad TV at a running clock for
// a given scan-line period, and what an 8- or 16-bit render target makes of a
// colour raised above 1.

#include "support/StraightPicture.h"

namespace GlitchReference {

using Picture = TamrelTest::StraightPicture;

// Bad TV with the clock at 0: every read lands on the pixel itself, so each
// colour channel is multiplied by itself, all four channels (alpha too) by
// 1.5, then premultiplied by that raised alpha and clamped by the 8-bit
// render target. Returns the straight colours the host receives.
Picture BadTVAtStart(const Picture& input);

// Bad TV's scan-line period r = rand(vec2(iTime)) * 4, worked out in single
// precision as the shader does (its last digits may still differ from the
// GPU's sine).
double BadTVPeriod(float iTime);

// Whether the row at pixel height py (row + 0.5) takes the wobble branch,
// mod(py, r) > r / 8, or the shifted one.
bool BadTVWobbles(double py, double r);

// The wobble of the row at pixel height py: sin(py / r * iTime) * r * 2.
double BadTVWobble(double py, double r, double iTime);

// Bad TV at a running clock with period r, every row in the branch given:
// the layer read with linear filtering (clamped to the edge) at the
// shifted position, red and blue multiplied by the layer read to either
// side, green by itself, all four channels by 1.5, premultiplied and
// clamped as an 8- or 16-bit target does (the comparison clamps a float
// frame's colour above 1 alike). Returns the straight colours the host
// receives.
Picture BadTV(const Picture& input, double iTime, double r, bool wobble);

} // namespace GlitchReference
