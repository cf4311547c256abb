#pragma once
// Rendered pictures against what the maths expects: channel differences in
// 8-bit levels, the largest (and where it lies) and the mean, for tests
// with max and mean thresholds.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>

#include "TamrelHost/World.h"
#include "support/WorldPixels.h"

namespace TamrelTest {

struct Difference {
    double max = 0;
    double mean = 0;            // over every channel compared
    int worstX = -1, worstY = -1; // the first pixel with the largest difference
    Rgba got, want;             // the values compared there
    int compared = 0;           // pixels
    int outliers = 0;           // pixels with a channel beyond the outlier level

    std::string describe() const
    {
        std::ostringstream text;
        text << "max " << max << " mean " << mean << " over " << compared << " pixels, worst at (" << worstX << ", "
             << worstY << "): got (" << got.r * 255 << ", " << got.g * 255 << ", " << got.b * 255 << ", "
             << got.a * 255 << ") want (" << want.r * 255 << ", " << want.g * 255 << ", " << want.b * 255 << ", "
             << want.a * 255 << ")";
        return text.str();
    }
};

inline std::ostream& operator<<(std::ostream& os, const Difference& d) { return os << d.describe(); }

// Sums the differences up pixel by pixel.
class DifferenceTally {
public:
    // A pixel with a channel off by more than `outlierLevels` counts as an
    // outlier.
    explicit DifferenceTally(double outlierLevels = std::numeric_limits<double>::infinity())
        : mOutlierLevels(outlierLevels)
    {
    }

    // The first `channels` values of one pixel (r, g, b, a), in 0..1.
    void add(int x, int y, const double* got, const double* want, int channels)
    {
        double worst = 0;
        for (int c = 0; c < channels; ++c) {
            const double levels = std::fabs(got[c] - want[c]) * 255.0;
            worst = std::max(worst, levels);
            mSum += levels;
            ++mChannels;
        }
        if (worst > mOutlierLevels)
            ++mDifference.outliers;
        if (worst > mDifference.max) {
            mDifference.max = worst;
            mDifference.worstX = x;
            mDifference.worstY = y;
            double* gotAt[4] = {&mDifference.got.r, &mDifference.got.g, &mDifference.got.b, &mDifference.got.a};
            double* wantAt[4] = {&mDifference.want.r, &mDifference.want.g, &mDifference.want.b, &mDifference.want.a};
            for (int c = 0; c < 4; ++c) {
                *gotAt[c] = c < channels ? got[c] : 0.0;
                *wantAt[c] = c < channels ? want[c] : 0.0;
            }
        }
        ++mDifference.compared;
    }

    void add(int x, int y, const Rgba& got, const Rgba& want)
    {
        const double g[4] = {got.r, got.g, got.b, got.a};
        const double w[4] = {want.r, want.g, want.b, want.a};
        add(x, y, g, w, 4);
    }

    Difference result() const
    {
        Difference d = mDifference;
        d.mean = mChannels ? mSum / double(mChannels) : 0.0;
        return d;
    }

private:
    double mOutlierLevels;
    Difference mDifference;
    double mSum = 0;
    long mChannels = 0;
};

// A colour the maths expects at pixel (x, y), and which pixels to compare.
typedef std::function<Rgba(int x, int y)> PixelColour;
typedef std::function<bool(int x, int y)> PixelFilter;

// The pixels of [x0, x1) x [y0, y1).
inline PixelFilter Within(int x0, int y0, int x1, int y1)
{
    return [=](int x, int y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

// Premultiplied colour and alpha of the output against the expected
// premultiplied colours, over the pixels `use` accepts (all without it):
// pixels of little alpha, whose straight colour 8 bits cannot carry
// exactly, count by what they show.
inline Difference ComparePremultiplied(const TamrelHost::World& output, const PixelColour& wantPremultiplied,
                                       const PixelFilter& use = PixelFilter(),
                                       double outlierLevels = std::numeric_limits<double>::infinity())
{
    DifferenceTally tally(outlierLevels);
    for (int y = 0; y < output.height(); ++y)
        for (int x = 0; x < output.width(); ++x)
            if (!use || use(x, y))
                tally.add(x, y, Premultiplied(StraightAt(output, x, y)), wantPremultiplied(x, y));
    return tally.result();
}

// The same against expected straight colours, premultiplied here.
inline Difference CompareStraightAsPremultiplied(const TamrelHost::World& output, const PixelColour& wantStraight,
                                                 const PixelFilter& use = PixelFilter())
{
    return ComparePremultiplied(
        output, [&](int x, int y) { return Premultiplied(wantStraight(x, y)); }, use);
}

// Straight colour and alpha of the output against the expected straight
// colours, over the pixels `use` accepts (all without it).
inline Difference CompareStraight(const TamrelHost::World& output, const PixelColour& wantStraight,
                                  const PixelFilter& use = PixelFilter())
{
    DifferenceTally tally;
    for (int y = 0; y < output.height(); ++y)
        for (int x = 0; x < output.width(); ++x)
            if (!use || use(x, y))
                tally.add(x, y, StraightAt(output, x, y), wantStraight(x, y));
    return tally.result();
}

} // namespace TamrelTest
