/*
 * Holds the visibility rules as plain data, without touching the host. SupervisedParams names the
 * popups and ChangesFor answers for each, so a new popup needs an entry in both.
 */
#include "VisibilityRules.h"

#include "BevelParams.h"

TAMREL_BEGIN_NAMESPACE

namespace {

using namespace BevelParams;

// Host popup values (1-based).
constexpr A_long kHostColor = 1;
constexpr A_long kHostCustomLayer = 2;
constexpr A_long kHostParallelLight = 2;

} // namespace

const std::vector<int>& VisibilityRules::SupervisedParams()
{
    static const std::vector<int> supervised = {kMapType, kL1Type, kL2Type};
    return supervised;
}

std::vector<VisibilityChange> VisibilityRules::ChangesFor(int index, A_long popupValue)
{
    switch (index) {
    case kMapType: {
        // The solid colour, the layer, or the size and evolution of a pattern.
        const bool color = popupValue == kHostColor;
        const bool layer = popupValue == kHostCustomLayer;
        // Values other than 1 and 2 count as patterns: 3 hides the colour and the layer and shows
        // size and evolution. The renderer's map types count from 0, so 2 here is its type 1.
        const bool pattern = !color && !layer;
        return {{kColor, color}, {kMapLayer, layer}, {kMapSize, pattern}, {kMapEvolution, pattern}};
    }
    case kL1Type:
        return {{kL1Target, popupValue == kHostParallelLight}};
    case kL2Type:
        return {{kL2Target, popupValue == kHostParallelLight}};
    default:
        return {};
    }
}

TAMREL_END_NAMESPACE
