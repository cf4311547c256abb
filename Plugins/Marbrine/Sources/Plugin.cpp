// The linear wipe plug-in: parameters, the render command and the renderer
// singleton.
#include "FinalRender.h"
#include "GL/PluginFrame.h"
#include "GL/SingletonRender.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// Made at library load, before any context exists; this works because the constructor does no
// OpenGL work.
FinalRender* kRender = new FinalRender();

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    static const char kTypes[] = "Alpha|Lines|Blocks|Circles";

    // Five declared parameters plus the input layer make the six of kNumParams.
    out_data->num_params = FinalRender::kNumParams;
    ParamDeclarer params(in_data);
    params.addFixSlider("Progress", 1, 0, 100, 0, 100, 0, 1, PF_ValueDisplayFlag_PERCENT);
    params.addAngle("Angle", 2, 0);
    // The slider travels to 200, its default, but larger values up to kMaxFeather can be typed.
    params.addSlider("Feather", 3, 0, FinalRender::kMaxFeather, 0, 200, FinalRender::kDefaultFeather);
    // The order of the names is the type number the shader text is chosen by, so it must match
    // WipeFragmentSource.
    params.addPopup("Feather Type", 4, 4, 1, kTypes);
    params.addSlider("Shape Size", 5, FinalRender::kMinShapeSize, FinalRender::kMaxShapeSize, 1, 100,
                     FinalRender::kDefaultShapeSize);
    return params.error();
}

const PluginDescription kDescription =
    MakeDescription("Olm Linear Wipe", 1, 0, 0, PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG, kClassicCommands);

// The common handlers come first, since the two assignments overwrite entries in them.
const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = RenderSingletonCommand<FinalRender, kRender>;   // multisampled: single-sampled, a few pixels move by more than a level
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
