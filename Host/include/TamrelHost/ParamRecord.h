#pragma once
// What the host keeps of one effect parameter: the definition exactly as the
// plug-in added it, the texts its pointers referred to, and the value the
// user set (or the default).

#include <memory>
#include <string>
#include <vector>

#include "HostApi.h"
#include "TamrelHost/World.h"

namespace TamrelHost {

// What a layer parameter points at.
struct LayerChoice {
    enum Kind { None, Self, Image };
    Kind kind = None;
    std::shared_ptr<World> image;   // Kind Image
    std::string source;             // file name, for messages
};

struct ParamRecord {
    int index = 0;
    // A full copy of the definition handed to add_param (for index 0 the
    // host's own input-layer record). Pointers in it still point into the
    // plug-in; the texts they held are copied below.
    PF_ParamDef def{};
    // Popup choices ("A|B|C"), a checkbox's label or a button's label.
    std::string text;
    // Popup choices split at '|'; only the first num_choices are offered.
    std::vector<std::string> choices;
    // Index of the enclosing group start, -1 at the top level.
    int group = -1;

    // The current value: `def` with its value fields set.
    PF_ParamDef value{};
    // POINT / POINT_3D: the value still follows the default (percent of the
    // layer), resolved against the layer size when it is read.
    bool pointFollowsDefault = true;
    LayerChoice layer;
    // GP dynamic stream flags (GP_DynStreamFlag_HIDDEN ...).
    A_long streamFlags = 0;

    std::string name() const;
    bool hidden() const { return (streamFlags & 2) != 0; }
};

// The host's record for the input layer (index 0).
ParamRecord makeInputLayerRecord();

// A record for a definition added by the plug-in (texts copied, value set to
// the default as the host does).
ParamRecord makeParamRecord(int index, const PF_ParamDef& def, int group);

// Sets the value to the default: sliders, angles, checkboxes, colours and
// popups their dephault; points follow their percent default; layers choose
// the effect's own layer for PF_LayerDefault_MYSELF and none otherwise.
void resetToDefault(ParamRecord& param);

// The value as handed to the plug-in for a layer of width x height (at full
// resolution): points that follow the default become pixels (x and z percent
// of the width, y of the height); 2-D points, kept in full-resolution
// pixels, are handed out in the pixels of the downsampled world (x times
// `downsampleX`, y times `downsampleY`), as a host gives them; popup and
// checkbox text pointers refer to the record's copies.
PF_ParamDef resolvedValue(const ParamRecord& param, int layerWidth, int layerHeight,
                          PF_RationalScale downsampleX = {1, 1}, PF_RationalScale downsampleY = {1, 1});

// "SLIDER", "POPUP", ... for messages and listings.
const char* paramTypeName(PF_ParamType type);

} // namespace TamrelHost
