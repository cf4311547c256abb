#pragma once
// Which parameters the bevel shows and hides for the values of its three
// supervised popups: "Map Type" picks the controls of the chosen map, each
// light's type shows its target only for a parallel light.

#include <vector>

#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

struct VisibilityChange {
    int index;
    bool visible;
};

class VisibilityRules {
public:
    VisibilityRules() = delete;

    // The supervised popups, in the order the update-UI command applies them.
    static const std::vector<int>& SupervisedParams();

    // What the popup at `index` with host value `popupValue` (1-based) shows
    // and hides; nothing for a parameter that is not supervised.
    static std::vector<VisibilityChange> ChangesFor(int index, A_long popupValue);
};

TAMREL_END_NAMESPACE
