#pragma once
// The glitch's maths on the CPU where it does not depend on the shader's
// random numbers: Bad TV with its clock at 0, and what the 8-bit render
// target makes of a colour raised above 1.

#include "support/StraightPicture.h"

namespace GlitchReference {

using Picture = TamrelTest::StraightPicture;

// Bad TV with the clock at 0: every read lands on the pixel itself, so each
// colour channel is multiplied by itself, all four channels (alpha too) by
// 1.5, then premultiplied by that raised alpha and clamped by the 8-bit
// render target. Returns the straight colours the host receives.
Picture BadTVAtStart(const Picture& input);

} // namespace GlitchReference
