// The glitch plug-in ("Jitterra"): parameters, deep-colour smart pre-render
// and smart render (the input uploaded in its own pixel format, parameters
// read after the upload) and the renderer singleton.
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "GlitchRender.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

GlitchRender* mRender = new GlitchRender();

const int kNumParams = 3; // the input layer, the look and the speed

enum { kGlitchType = 1, kSpeed = 2 };

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    static const char* const kGlitchTypeStr = "Block Glitch|Bad TV";
    out_data->num_params = kNumParams;
    ParamDeclarer params(in_data);
    params.addPopup("Glitch Type", kGlitchType, 2, 1, kGlitchTypeStr);
    params.addFloatSlider("Speed", kSpeed, 0, 3, 0, 3, 1, 1);
    return params.error();
}

// A failed checkout leaves what was read (Bad TV, Speed 0 after a failure);
// the frame is drawn with it and the error is the command's result.
PF_Err SmartRender(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*, void* extra)
{
    RenderOptions options;
    options.askPixelFormat = true;
    return RenderRoad::SmartRender(
        options, in_data, out_data, static_cast<PF_SmartRenderExtra*>(extra),
        [](RenderFrame& frame) {
            frame.checkouts.noteError(mRender->preaprea(frame.in_data, frame.out_data,
                                                        static_cast<PF_SmartRenderExtra*>(frame.extra),
                                                        static_cast<int>(RegisteredPluginID()), frame.input));
        },
        [](RenderFrame& frame) { mRender->draw(frame.in_data, frame.input, frame.texture, frame.multiplier16bit); });
}

const PluginDescription kDescription =
    MakeDescription("Jitterra", 1, 0, PF_OutFlag_DEEP_COLOR_AWARE | PF_OutFlag_CUSTOM_UI | PF_OutFlag_WIDE_TIME_INPUT,
                    PF_OutFlag2_SUPPORTS_SMART_RENDER | PF_OutFlag2_FLOAT_COLOR_AWARE, kSmartCommands,
                    true, "Jitterra");

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<GlitchRender, mRender>();
    h.paramsSetup = ParamsSetup;
    h.smartPreRender = RenderRoad::SmartPreRenderCommand;
    h.smartRender = SmartRender;
    h.disposeHandlesAtSetdown = true;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
