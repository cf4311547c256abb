// The skin retouch plug-in: parameters, the smart pre-render and smart
// render commands (the renderer reads its parameters before the input
// upload) and the renderer singleton.
#include "DermalisRender.h"
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

DermalisRender* mRender = new DermalisRender();

const int kNumParams = 6; // the input layer and five sliders

enum { kSkinBlur = 1, kSkinBlurRange = 2, kSkinWhiten = 3, kSkinRedden = 4, kSkinPinking = 5 };

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    out_data->num_params = kNumParams;
    ParamDeclarer params(in_data);
    params.addFloatSlider("Skin Blur", kSkinBlur, 0, 30, 0, 300, 9, 0);
    params.addFloatSlider("Skin Blur Range", kSkinBlurRange, 0, 100, 0, 100, 10, 1, PF_ValueDisplayFlag_PERCENT);
    params.addFloatSlider("Skin Whiten", kSkinWhiten, 0, 100, 0, 100, 30, 1, PF_ValueDisplayFlag_PERCENT);
    params.addFloatSlider("Skin Redden", kSkinRedden, 0, 100, 0, 100, 0, 1, PF_ValueDisplayFlag_PERCENT);
    params.addFloatSlider("Skin Pinking", kSkinPinking, 0, 100, 0, 100, 0, 1, PF_ValueDisplayFlag_PERCENT);
    return params.error();
}

// A failed checkout leaves the values read so far (0 for the rest); the
// frame is drawn with them and the error is the command's result.
PF_Err SmartRender(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*, void* extra)
{
    RenderOptions options;
    options.multisample = false;   // full-frame quads only
    options.prepareBeforeUpload = true;
    return RenderRoad::SmartRender(
        options, in_data, out_data, static_cast<PF_SmartRenderExtra*>(extra),
        [](RenderFrame& frame) {
            frame.checkouts.noteError(mRender->preaprea(frame.in_data, frame.out_data,
                                                        static_cast<PF_SmartRenderExtra*>(frame.extra)));
        },
        [](RenderFrame& frame) { mRender->draw(frame.texture, frame.multiplier16bit); });
}

const PluginDescription kDescription =
    MakeDescription("Dermalis", 1, 0, 0, PF_OutFlag2_SUPPORTS_SMART_RENDER, kSmartCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<DermalisRender, mRender>();
    h.paramsSetup = ParamsSetup;
    h.smartPreRender = RenderRoad::SmartPreRenderCommand;
    h.smartRender = SmartRender;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
