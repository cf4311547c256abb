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

PF_Err SmartPreRender(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*, void* extra)
{
    return RenderRoad::SmartPreRender(in_data, out_data, static_cast<PF_PreRenderExtra*>(extra));
}

// A failed checkout leaves the values read so far (0 for the rest); the
// frame is drawn with them and the error is the command's result.
PF_Err SmartRender(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*, void* extra)
{
    RenderOptions options;
    options.prepareBeforeUpload = true;
    return RenderRoad::SmartRender(
        options, in_data, out_data, static_cast<PF_SmartRenderExtra*>(extra),
        [](RenderFrame& frame) {
            frame.checkouts.noteError(mRender->preaprea(frame.in_data, frame.out_data,
                                                        static_cast<PF_SmartRenderExtra*>(frame.extra)));
        },
        [](RenderFrame& frame) { mRender->draw(frame.texture, frame.multiplier16bit); });
}

const PluginDescription kDescription = [] {
    PluginDescription d;
    d.displayName = "Dermalis";
    d.majorVersion = 1;
    d.minorVersion = 0;
    d.myVersion = PackVersion(1, 0);
    d.outFlags = 0;
    d.outFlags2 = PF_OutFlag2_SUPPORTS_SMART_RENDER;
    d.commands = kSmartCommands;
    return d;
}();

const PluginHandlers kHandlers = [] {
    PluginHandlers h;
    h.paramsSetup = ParamsSetup;
    h.smartPreRender = SmartPreRender;
    h.smartRender = SmartRender;
    h.createRenderer = [] {
        if (!mRender)
            mRender = new DermalisRender();
    };
    h.deleteRenderer = [] {
        delete mRender;
        mRender = nullptr;
    };
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
