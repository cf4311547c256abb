#pragma once
// The hue rotation and saturation of the Tintorra pass worked out on the CPU
// in double precision: RGB to YIQ, the chroma vector turned in the I/Q plane,
// back to RGB, then mixed with its luminance grey.

#include "support/ReferenceImage.h"

namespace HueSaturationReference {

using TamrelTest::Rgb;

// Straight colour in, straight colour out, not clamped (saturation above 1
// can leave 0..1). `hueDegrees` turns the hue; whole turns drop out.
Rgb adjust(const Rgb& colour, double hueDegrees, double saturation);

// The grey the saturation mixes with: the luminance of `colour`.
double luminance(const Rgb& colour);

} // namespace HueSaturationReference
