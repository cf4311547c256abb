/*
 * Turns rendered frames back into pixel shifts, and shifts back into frames. RampPicture paints a
 * linear input; MeasureRows or MeasureChannels inverts the ramps on the rendered output, and
 * PredictRows or PredictChannels redraws the frame from what was measured. The same ramps must be
 * passed at each stage. A positive shift means a pixel shows what lies further along the axis.
 */
#include "BlockGlitchModel.h"

#include <algorithm>
#include <cmath>

namespace BlockGlitchModel {

namespace {

double Channel(const TamrelTest::Rgb& c, int k)
{
    return k == 0 ? c.r : k == 1 ? c.g : c.b;
}

void SetChannel(TamrelTest::Rgb& c, int k, double v)
{
    (k == 0 ? c.r : k == 1 ? c.g : c.b) = v;
}

// Takes a copy, so sorting leaves the caller's row order alone. An even count gives the upper
// middle value: of four values, the third smallest.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

double Ramp::at(double texel, int count) const
{
    return start + slope * std::min(std::max(texel, 0.0), double(count - 1));
}

Picture RampPicture(int width, int height, bool alongX, const Ramp ramps[3])
{
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 3; ++k)
                SetChannel(p.rgb[p.index(x, y)], k,
                           alongX ? ramps[k].at(x, width) : ramps[k].at(y, height));
    return p;
}

// Tries each channel as the displaced one. The right guess has one shift for the whole frame,
// while the other two channels agree with each other row by row; the smallest summed squared
// misfit wins.
RowShifts MeasureRows(const Picture& output, const Ramp ramps[3])
{
    const int width = output.width;
    // Columns whose reads stay inside the picture for shifts up to a tenth
    // of the width.
    const int lo = int(std::ceil(0.12 * width)), hi = int(std::floor(0.88 * width));
    std::vector<double> shift[3];
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < output.height; ++y) {
            // Dividing the change in value by the slope gives pixels, so no slope may be 0: at
            // slope 0.004, a value 0.02 above the unshifted ramp is a shift of 5.
            double sum = 0;
            for (int x = lo; x <= hi; ++x)
                sum += (Channel(output.rgb[output.index(x, y)], k) - ramps[k].at(x, width)) / ramps[k].slope;
            shift[k].push_back(sum / (hi - lo + 1));
        }

    RowShifts best;
    double bestCost = -1;
    for (int d = 0; d < 3; ++d) {
        const int a = (d + 1) % 3, b = (d + 2) % 3;
        RowShifts fit;
        fit.displaced = d;
        fit.dx = Median(shift[d]);
        double cost = 0;
        for (int y = 0; y < output.height; ++y) {
            const double e1 = std::fabs(shift[d][size_t(y)] - fit.dx);
            const double e2 = std::fabs(shift[a][size_t(y)] - shift[b][size_t(y)]);
            fit.rowShift.push_back(0.5 * (shift[a][size_t(y)] + shift[b][size_t(y)]));
            fit.worstDisagreement = std::max(fit.worstDisagreement, std::max(e1, e2));
            cost += e1 * e1 + e2 * e2;
        }
        // The strict comparison keeps the lowest channel on a tie.
        if (bestCost < 0 || cost < bestCost) {
            bestCost = cost;
            best = fit;
        }
    }
    return best;
}

Picture PredictRows(int width, int height, const Ramp ramps[3], const RowShifts& shifts)
{
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 3; ++k) {
                const double shift = k == shifts.displaced ? shifts.dx : shifts.rowShift[size_t(y)];
                SetChannel(p.rgb[p.index(x, y)], k, ramps[k].at(x + shift, width));
            }
    return p;
}

ChannelOffsets MeasureChannels(const Picture& output, const Ramp ramps[3])
{
    // At height 200 rows 10 to 190 count, so an offset of 6.7 reads up to 196.7, short of the
    // clamp at 199 that would hide part of it.
    const int height = output.height;
    // Rows whose reads stay inside the picture for offsets up to a
    // thirtieth of the height.
    const int lo = int(std::ceil(0.05 * height)), hi = int(std::floor(0.95 * height));
    ChannelOffsets offsets;
    for (int k = 0; k < 3; ++k) {
        double sum = 0;
        int count = 0;
        for (int y = lo; y <= hi; ++y)
            for (int x = 0; x < output.width; ++x, ++count)
                sum += (Channel(output.rgb[output.index(x, y)], k) - ramps[k].at(y, height)) / ramps[k].slope;
        offsets.dy[k] = sum / count;
    }
    return offsets;
}

Picture PredictChannels(int width, int height, const Ramp ramps[3], const ChannelOffsets& offsets)
{
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 3; ++k)
                SetChannel(p.rgb[p.index(x, y)], k, ramps[k].at(y + offsets.dy[k], height));
    return p;
}

} // namespace BlockGlitchModel
