// The bilateral filter plug-in: its parameter, the smart pre-render and smart
// render commands (the parameter checked out directly before the input
// upload and handed to the renderer's setter) and the renderer singleton.
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "Helper/Downsample.h"
#include "Helper/ParamDeclarer.h"
#include "SmoothelRender.h"

TAMREL_BEGIN_NAMESPACE

namespace {

SmoothelRender* mRender = new SmoothelRender();

const int kNumParams = 2; // the input layer and one slider

enum { kBlurScale = 1 };

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    out_data->num_params = kNumParams;
    ParamDeclarer params(in_data);
    params.addSlider("Blur Scale", kBlurScale, SmoothelRender::kMinBlurScale, SmoothelRender::kMaxBlurScale,
                     SmoothelRender::kMinBlurScale, SmoothelRender::kMaxBlurScale, 0);
    return params.error();
}

// Before the input upload; a failed checkout reads 0, which leaves the input
// unchanged, and its error is the command's result once the frame is written.
PF_Err SmartRender(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*, void* extra)
{
    RenderOptions options;
    options.holdGpSuites = true;
    options.prepareBeforeUpload = true;
    options.multisample = false;   // full-frame quads only
    return RenderRoad::SmartRender(
        options, in_data, out_data, static_cast<PF_SmartRenderExtra*>(extra),
        [](RenderFrame& frame) {
            mRender->setBlurScale(static_cast<int>(frame.checkouts.number(kBlurScale)));
            mRender->setDownsampleDivisor(DownsampleDivisor(frame.in_data));
        },
        [](RenderFrame& frame) { mRender->draw(frame.texture, frame.multiplier16bit); });
}

const PluginDescription kDescription =
    MakeDescription("Smoothel", 1, 0, 0, PF_OutFlag2_SUPPORTS_SMART_RENDER, kSmartCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<SmoothelRender, mRender>();
    h.paramsSetup = ParamsSetup;
    h.smartPreRender = RenderRoad::SmartPreRenderCommand;
    h.smartRender = SmartRender;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
