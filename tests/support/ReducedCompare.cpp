/*
 * Averages each block of the full render in premultiplied form and compares it with the matching
 * reduced pixel. Premultiplying first weights colour by alpha, so one opaque white pixel among
 * three clear ones averages 0.25 in every channel.
 */
#include "support/ReducedCompare.h"

#include <algorithm>
#include <cmath>

namespace TamrelTest {

namespace {

void AddPremultiplied(const TamrelHost::Rgba& c, double* sum)
{
    sum[0] += double(c.r) * c.a;
    sum[1] += double(c.g) * c.a;
    sum[2] += double(c.b) * c.a;
    sum[3] += c.a;
}

} // namespace

double MeanReducedDifference(const TamrelHost::World& full, const TamrelHost::World& reduced, int factor)
{
    // Testing `factor` first avoids dividing by zero. A width of 101 at factor 2 needs 51; a
    // mismatch returns 255, the full 8-bit range.
    if (factor < 1 || reduced.width() != (full.width() + factor - 1) / factor
        || reduced.height() != (full.height() + factor - 1) / factor || reduced.width() == 0 || reduced.height() == 0)
        return 255.0;
    double total = 0.0;
    for (int y = 0; y < reduced.height(); ++y) {
        for (int x = 0; x < reduced.width(); ++x) {
            double block[4] = {0, 0, 0, 0};
            int count = 0;
            // At that width the last block covers only column 100, so `count` holds the pixels
            // really summed. The size check keeps it above zero.
            for (int sy = y * factor; sy < std::min(full.height(), (y + 1) * factor); ++sy)
                for (int sx = x * factor; sx < std::min(full.width(), (x + 1) * factor); ++sx, ++count)
                    AddPremultiplied(full.get(sx, sy), block);
            double pixel[4] = {0, 0, 0, 0};
            AddPremultiplied(reduced.get(x, y), pixel);
            for (int ch = 0; ch < 4; ++ch)
                total += std::fabs(block[ch] / count - pixel[ch]);
        }
    }
    return total * 255.0 / (4.0 * reduced.width() * reduced.height());
}

} // namespace TamrelTest
