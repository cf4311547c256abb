// The hue and saturation plug-in: parameters, the smart pre-render and smart
// render commands (parameters checked out directly before the input upload
// and handed to the renderer's setters) and the renderer singleton.
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "Helper/ParamDeclarer.h"
#include "TintorraRender.h"

TAMREL_BEGIN_NAMESPACE

namespace {

TintorraRender* mWarpRender = new TintorraRender();

const int kNumParams = 3; // the input layer and two sliders

enum { kHueValue = 1, kSaturation = 2 };

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    out_data->num_params = kNumParams;
    ParamDeclarer params(in_data);
    params.addFloatSlider("Hue Value", kHueValue, 0, 360, 0, 360, 0, 1);
    params.addFloatSlider("Saturation", kSaturation, 0, 2, 0, 2, 1, 2);
    return params.error();
}

// In this order, before the input upload; after the first failure the rest
// read 0 (a failed hue leaves no rotation, and saturation 0 draws grey).
void CheckOutValues(ParamCheckouts& checkouts)
{
    mWarpRender->setHue(static_cast<float>(checkouts.number(kHueValue)));
    mWarpRender->setSaturation(static_cast<float>(checkouts.number(kSaturation)));
}

PF_Err SmartRender(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*, void* extra)
{
    RenderOptions options;
    options.holdGpSuites = true;
    options.prepareBeforeUpload = true;
    options.multisample = false;   // full-frame quads only
    return RenderRoad::SmartRender(
        options, in_data, out_data, static_cast<PF_SmartRenderExtra*>(extra),
        [](RenderFrame& frame) { CheckOutValues(frame.checkouts); },
        [](RenderFrame& frame) { mWarpRender->draw(frame.texture, frame.multiplier16bit); });
}

const PluginDescription kDescription =
    MakeDescription("Olm Tintorra", 1, 0, 0, PF_OutFlag2_SUPPORTS_SMART_RENDER, kSmartCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<TintorraRender, mWarpRender>();
    h.paramsSetup = ParamsSetup;
    h.smartPreRender = RenderRoad::SmartPreRenderCommand;
    h.smartRender = SmartRender;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
