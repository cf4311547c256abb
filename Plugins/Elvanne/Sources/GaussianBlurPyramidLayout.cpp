// The layer sizes of the blur pyramid; no OpenGL here.
#include <algorithm>

#include "GaussianBlurPyramid.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// ceil(log2(side)): the halvings (rounding up) that bring a side to 1. Worked
// in integers, so powers of two land exactly.
int HalvingsToOne(int side)
{
    int halvings = 0;
    for (long long reach = 1; reach < side; reach *= 2)
        ++halvings;
    return halvings;
}

int HalfRoundedUp(int side)
{
    return std::max(1, side / 2 + side % 2);
}

} // namespace

int GaussianBlurPyramid::DeepestLevel(int width, int height, int maxLevel)
{
    const int levels = std::max(HalvingsToOne(width), HalvingsToOne(height));
    return maxLevel >= levels ? levels - 1 : maxLevel;
}

std::vector<Vec2> GaussianBlurPyramid::LayerSizes(int width, int height, int maxLevel, int maxLayers)
{
    std::vector<Vec2> sizes;
    if (width < 1 || height < 1)
        return sizes;

    const int deepest = DeepestLevel(width, height, maxLevel);
    const int layers = std::max(0, std::min({maxLayers, deepest, kMaxLayers}));

    int w = width;
    int h = height;
    for (int i = 0; i < layers; ++i) {
        sizes.push_back(Vec2(w, h));
        w = HalfRoundedUp(w);
        h = HalfRoundedUp(h);
    }
    return sizes;
}

TAMREL_END_NAMESPACE
