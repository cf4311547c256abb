/*
 * Works out one filtered pixel straight from the weighted sum in double precision, so the result
 * depends only on the picture, the position and halfTaps.
 */
#include "BilateralReference.h"

#include <cmath>

namespace BilateralReference {

namespace {

const double kSpatialSigma = 10.0;
const double kColourSigma = 0.1;

// Constant factors of the Gaussians cancel in the weighted mean.
double Gaussian(double squaredDistance, double sigma)
{
    return std::exp(-0.5 * squaredDistance / (sigma * sigma));
}

} // namespace

Rgb Filter(const Picture& picture, int x, int y, int halfTaps)
{
    const Rgb& c = picture.at(x, y);
    Rgb sum;
    double total = 0;
    for (int i = -halfTaps; i <= halfTaps; ++i)
        for (int j = -halfTaps; j <= halfTaps; ++j) {
            const Rgb& cc = picture.at(x + i, y + j);
            const double dr = cc.r - c.r, dg = cc.g - c.g, db = cc.b - c.b;
            const double weight = Gaussian(dr * dr + dg * dg + db * db, kColourSigma) *
                                  Gaussian(double(i) * i, kSpatialSigma) * Gaussian(double(j) * j, kSpatialSigma);
            sum.r += weight * cc.r;
            sum.g += weight * cc.g;
            sum.b += weight * cc.b;
            // The centre tap weighs exp(0) = 1, so with finite colours and halfTaps of 0 or more
            // the total is at least 1 and can be divided by.
            total += weight;
        }
    return {sum.r / total, sum.g / total, sum.b / total};
}

} // namespace BilateralReference
