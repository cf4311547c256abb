// The shared frame around the identity renderer on the classic road, newer
// frame-buffer form: the picture passes through unchanged, the parameters
// are read through the readers each frame.
#include "Common/IdentityRender.h"
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "Helper/ParamDeclarer.h"
#include "Helper/ParamHelper.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// The members hold the parameter values between frames. The picture does not depend on them, since
// the draw step takes only the frame's texture and multiplier.
struct ProbeRender {
    IdentityRender identity;
    double amount = 50.0;
    Color tint = Color(1.0, 128.0 / 255.0, 0.0, 1.0);
    int mode = 1;

    // The indices 1 to 3 follow the order of the add calls in ParamsSetup, so moving a parameter
    // there means changing its number here.
    void prepare(PF_InData* in_data, PF_OutData* out_data)
    {
        ParamHelper::ReadFloat(in_data, out_data, 1, amount);
        ParamHelper::ReadColor(in_data, out_data, 2, tint);
        ParamHelper::ReadPopUp(in_data, out_data, 3, mode);
    }
};

// Both the handler table and the render lambdas go through this one pointer, so they work on the
// same instance.
ProbeRender* kRender = new ProbeRender();

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    // The count includes the input layer, which the host keeps at index 0, so three declared
    // parameters make four.
    out_data->num_params = 4;
    ParamDeclarer params(in_data);
    params.addFloatSlider("Amount", 1, 0, 100, 0, 100, 50, 1);
    params.addColor("Tint", 2, 255, 128, 0);
    params.addPopup("Mode", 3, 3, 2, "One|Two|Three");
    return params.error();
}

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output)
{
    // The first callback reads the parameters and the second draws, both on the shared instance.
    return RenderRoad::Render(RenderOptions(), in_data, out_data, params, output,
                              [](RenderFrame& f) { kRender->prepare(f.in_data, f.out_data); },
                              [](RenderFrame& f) { kRender->identity.draw(f.texture, f.multiplier16bit); });
}

const PluginDescription kDescription =
    MakeDescription("Probe", 1, 2, 0, PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG, kClassicCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<ProbeRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
