#pragma once
// The block glitch as a model with the shader's random numbers left free:
// every row reads the layer shifted sideways by one amount (0, or the
// offset of the slice it lies in), except one colour channel, which the
// whole frame reads from one displaced position. On pictures that vary
// along one axis only, linearly, these amounts can be measured back from a
// rendered frame, and the frame predicted from them.

#include <vector>

#include "support/StraightPicture.h"

namespace BlockGlitchModel {

using Picture = TamrelTest::StraightPicture;

// One channel along the varying axis: start + slope * texel, the texel
// coordinate clamped to the picture as the clamped texture reads it.
struct Ramp {
    double start;
    double slope;
    double at(double texel, int count) const;
};

// A picture that varies along x (alongX) or y only, channel by channel.
Picture RampPicture(int width, int height, bool alongX, const Ramp ramps[3]);

// Along x: the sideways shift of every row (pixels) and the displaced
// channel with its horizontal offset.
struct RowShifts {
    int displaced = 0;               // 0 red, 1 green, 2 blue
    double dx = 0;                   // the displaced channel's offset, pixels
    std::vector<double> rowShift;    // per row, pixels
    double worstDisagreement = 0;    // largest misfit of the measured shifts, pixels
};
RowShifts MeasureRows(const Picture& output, const Ramp ramps[3]);
Picture PredictRows(int width, int height, const Ramp ramps[3], const RowShifts& shifts);

// Along y: the vertical offset each channel is read at (one of them the
// displaced channel's, the others 0).
struct ChannelOffsets {
    double dy[3] = {0, 0, 0};
};
ChannelOffsets MeasureChannels(const Picture& output, const Ramp ramps[3]);
Picture PredictChannels(int width, int height, const Ramp ramps[3], const ChannelOffsets& offsets);

} // namespace BlockGlitchModel
