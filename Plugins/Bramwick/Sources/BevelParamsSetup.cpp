/*
 * Declares the bevel's parameters to the host in a fixed order, then registers the panel's custom
 * UI. The order of the calls sets each parameter's position, which has to agree with
 * BevelParams::Index, while the numbers passed along are separate ids. A ParamDeclarer carries the
 * host's error through the whole sequence, and it is looked at once, at the end.
 */
#include "BevelParamsSetup.h"

#include "BevelParams.h"
#include "Helper/ParamDeclarer.h"
#include "Panel/SorrelPaintHelper.h"

TAMREL_BEGIN_NAMESPACE

namespace {

using namespace BevelParams;

// The entries stand in the order of BevelParams::MapType, and their number must equal
// kMapTypeCount.
const char* const kMapTypeChoices = "Color|Custom Layer|Golden|Cyber Punk|Rainbow";
const char* const kQualityChoices = "High|Medium|Low";
const char* const kLightTypeChoices = "Point Light|Parallel Light";

// Sliders shown in percent.
constexpr A_short kPercent = PF_ValueDisplayFlag_PERCENT;

// One light's group: type, position, height, target (hidden until a parallel
// light asks for it), colour and intensity.
void AddLight(ParamDeclarer& params, const char* groupName, A_long groupId, const char* typeName, A_long typeId,
              const char* positionName, A_long positionId, const double* positionDefault, const char* heightName,
              A_long heightId, double heightDefault, const char* targetName, A_long targetId, const char* colorName,
              A_long colorId, const unsigned char* colorDefault, const char* intensityName, A_long intensityId,
              A_long groupEndId)
{
    params.addGroupStart(groupName, groupId);
    // The host counts popup choices from 1, so default 1 is "Point Light", while the code's own
    // choices are 0-based. SUPERVISE makes the host report a change, which the showing and hiding
    // of the target depends on.
    params.addPopup(typeName, typeId, kLightTypeCount, 1, kLightTypeChoices, PF_ParamFlag_SUPERVISE);
    params.addPoint(positionName, positionId, positionDefault[0], positionDefault[1]);
    // Values up to 400 are valid, but the slider itself only travels from 0 to 100; larger ones
    // are typed in.
    params.addFloatSlider(heightName, heightId, 0, kLightHeightMax, 0, 100, heightDefault, 0, kPercent);
    params.addPoint(targetName, targetId, kTargetDefault[0], kTargetDefault[1], false, 0, PF_PUI_INVISIBLE);
    params.addColor(colorName, colorId, colorDefault[0], colorDefault[1], colorDefault[2]);
    params.addFloatSlider(intensityName, intensityId, 0, kLightIntensityMax, 0, kLightIntensityMax,
                          kLightIntensityDefault, 0, kPercent);
    params.addGroupEnd(groupEndId);
}

} // namespace

PF_Err BevelParamsSetup(PF_InData* in_data, PF_OutData* out_data)
{
    // Counts the input layer too, so it is one more than the number of declarations below.
    out_data->num_params = kNumParams;
    ParamDeclarer params(in_data);
    // Must stay the first declaration: it takes position 1, kPanel, and shifts all that follow.
    SorrelPaintHelper::AddPanelParam(params);

    // Ids are not positions: "Bevel Start" has id 2 but position 3. The host matches the
    // parameters of saved projects by id, so an existing id must not be renumbered or given to
    // another control, even when controls are moved.
    params.addGroupStart("Bevel", 1);
    params.addFloatSlider("Bevel Start", 2, kBevelMin, kBevelMax, 0, 100, kBevelStartDefault, 1);
    params.addFloatSlider("Bevel End", 3, kBevelMin, kBevelMax, 0, 100, kBevelEndDefault, 1);
    params.addFixSlider("Bevel Height", 4, 0, 100, 0, 100, kBevelHeightDefault, 1, kPercent);
    params.addFloatSlider("Gamma", 5, kGammaMin, kGammaMax, 0.1f, 10, kGammaDefault, 2);
    params.addSlider("Smooth", 6, kSmoothMin, kSmoothMax, 0, 20, kSmoothDefault);
    params.addGroupEnd(9);

    params.addGroupStart("Refine Edge", 10);
    params.addFloatSlider("Edge Clip", 11, 0, 100, 0, 100, kEdgeClipDefault, 1, kPercent);
    params.addFloatSlider("Edge Feather", 12, 0, 100, 0, 100, kEdgeFeatherDefault, 1, kPercent);
    params.addGroupEnd(13);

    params.addGroupStart("Render", 14);
    params.addPopup("Map Type", 15, kMapTypeCount, 1, kMapTypeChoices, PF_ParamFlag_SUPERVISE);
    params.addColor("Color", 16, kColorDefault[0], kColorDefault[1], kColorDefault[2]);
    params.addLayer("Map Layer", 17, PF_LayerDefault_NONE);
    params.addFloatSlider("Map Size", 18, kMapSizeMin, kMapSizeMax, 10, 100, kMapSizeDefault, 0, kPercent);
    params.addAngle("Map Evolution", 19, 0);
    params.addFloatSlider("Metallic", 20, 0, 100, 0, 100, kMetallicDefault, 0, kPercent);
    params.addFloatSlider("Roughness", 21, kRoughnessMin, kRoughnessMax, kRoughnessMin, kRoughnessMax,
                          kRoughnessDefault, 0, kPercent);
    params.addFloatSlider("Ambient", 22, 0, 100, 0, 100, kAmbientDefault, 0, kPercent);
    params.addPopup("Quality", 24, kQualityCount, 1, kQualityChoices);

    // The type and target ids, 38 to 41, lie outside the run of the other light ids, though both
    // controls sit inside their groups. AddLight's order must keep to the kLight...Offset
    // constants, which count from the type.
    AddLight(params, "Light 1", 25, "L1 Type", 38, "L1 Position", 26, kL1PositionDefault, "L1 Height", 27,
             kL1HeightDefault, "L1 Target", 39, "L1 Color", 28, kL1ColorDefault, "L1 Intensity", 29, 30);
    AddLight(params, "Light 2", 31, "L2 Type", 40, "L2 Position", 32, kL2PositionDefault, "L2 Height", 33,
             kL2HeightDefault, "L2 Target", 41, "L2 Color", 34, kL2ColorDefault, "L2 Intensity", 35, 36);
    // Closes "Render" only after both lights, which nests their groups inside it.
    params.addGroupEnd(37);

    // The custom UI is registered only when the host has accepted the declarations.
    if (params.error())
        return params.error();
    return SorrelPaintHelper::RegisterCustomUI(in_data);
}

TAMREL_END_NAMESPACE
