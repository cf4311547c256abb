#pragma once
// The built-in test picture, so every kind of effect shows something without
// an input file: colour ramps, skin tones, a green-screen area with a subject,
// fine detail (pixel checker, thin lines, rings), and a shape on a transparent
// background with soft alpha edges. Straight ARGB, deterministic.

#include "TamrelHost/World.h"

namespace TamrelHost {

World makeSampleFrame(int width, int height, Depth depth, int paddingBytes = 0);

} // namespace TamrelHost
