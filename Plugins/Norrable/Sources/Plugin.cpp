// The halftone plug-in: parameters, the render command and the renderer
// singleton, which checks its parameters out itself.
#include "FinalRender.h"
#include "GL/PluginFrame.h"
#include "GL/SingletonRender.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// Created at library load without a context, which the constructor allows: the program is built on
// its first use.
FinalRender* kRender = new FinalRender();

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    static const char AffectTypeStr[] = "Luminosity|Red|Green|Blue";

    // The ids come from the renderer's enum, which prepare reads by too, so declaration and
    // reading cannot drift apart.
    out_data->num_params = FinalRender::kNumParams;
    ParamDeclarer params(in_data);
    params.addSlider("Shape Size", FinalRender::kShapeSize, FinalRender::kMinShapeSize, FinalRender::kMaxShapeSize,
                     3, 100, FinalRender::kDefaultShapeSize);
    params.addAngle("Rotation", FinalRender::kRotation, 0);
    // Point defaults are percentages of the layer, so the grid starts centred.
    params.addPoint("Shape Center", FinalRender::kShapeCenter, 50, 50);
    params.addColor("Foreground", FinalRender::kForeground, 0, 0, 0);
    params.addColor("Background", FinalRender::kBackground, 255, 255, 255);
    params.addCheckbox("Transparent Background", FinalRender::kTransparentBackground, false);
    // The supervise flag makes the host tell the plug-in when the user changes this popup.
    params.addPopup("Affect Type", FinalRender::kAffectType, 4, 1, AffectTypeStr, PF_ParamFlag_SUPERVISE);
    // The default of 100 becomes a threshold of 0 in the shader, so no dot is dropped for its
    // weight.
    params.addFloatSlider("Affect Range", FinalRender::kAffectRange, 0, 100, 0, 100, 100, 1,
                          PF_ValueDisplayFlag_PERCENT);
    params.addCheckbox("Invert Affect", FinalRender::kInvertAffect, false);
    return params.error();
}

const PluginDescription kDescription = MakeDescription("Olm Half Tone", 1, 0, 0, 0, kClassicCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    // One sample per pixel is enough for the dots' edges, as the shader gives each rim its own
    // one-pixel softness.
    h.render = RenderSingletonCommand<FinalRender, kRender, Sampling::Single>;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
