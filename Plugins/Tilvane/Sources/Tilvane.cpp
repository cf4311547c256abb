// The mosaic plug-in: parameters, the render command (deep colour: the
// input's pixel format is asked of the host), the renderer singleton, and
// the generated-shader cache emptied at global set-down.
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "Helper/ParamDeclarer.h"
#include "MosaicRender.h"
#include "MosaicShaderManager.h"

TAMREL_BEGIN_NAMESPACE

namespace {

MosaicRender* mRender = new MosaicRender();

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    static const char kMosaicShapeStr[] = "Square|Triangle";
    static const char DissolveTypeStr[] = "Linear|Radial In|Radial Out";
    const A_short percent = PF_ValueDisplayFlag_PERCENT;

    out_data->num_params = MosaicRender::kNumParams;
    ParamDeclarer params(in_data);
    params.addPopup("Shape Type", 1, 2, 1, kMosaicShapeStr);
    params.addSlider("Size", 2, 2, 3000, 2, 500, 10);
    params.addFloatSlider("Ratio", 3, 0.01f, 10, 0.01f, 10, 1, 1);
    params.addFixSlider("Size Random", 4, 0, 100, 0, 100, 0, 1, percent);
    params.addSlider("Size Level", 5, 1, 5, 1, 5, 3);
    params.addSlider("Size Random Seed", 6, 0, 5000, 0, 5000, 0);
    params.addFixSlider("Dissolve", 7, 0, 100, 0, 100, 0, 1, percent);
    params.addSlider("Dissolve Random Seed", 8, 0, 5000, 0, 5000, 0);
    params.addPopup("Transition Type", 9, 3, 1, DissolveTypeStr, PF_ParamFlag_SUPERVISE);
    params.addFixSlider("Transition Progress", 10, 0, 100, 0, 100, 0, 1, percent);
    // Stored under the id of Transition Progress, as projects hold it.
    params.addSlider("Feather", 10, 0, 5000, 0, 500, 250);
    params.addAngle("Direction", 12, 0);
    params.addGroupStart("", 13);
    params.addGroupEnd(14);
    params.addCheckbox("", 15, true, "Use Alpha", PF_ParamFlag_SUPERVISE);
    return params.error();
}

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output)
{
    RenderOptions options;
    options.multisample = false;   // full-frame quads only
    options.askPixelFormat = true;   // 8-, 16- and 32-bit input
    return RenderRoad::Render(
        options, in_data, out_data, params, output,
        [](RenderFrame& frame) {
            // The frame is drawn with the values read; a failed checkout is
            // still the host's answer.
            frame.checkouts.noteError(mRender->preaprea(frame.in_data, frame.out_data,
                                                        static_cast<int>(RegisteredPluginID()), frame.input));
        },
        [](RenderFrame& frame) { mRender->draw(frame.input, frame.texture, frame.multiplier16bit); });
}

const A_long kDeepColourOutFlags = PF_OutFlag_DEEP_COLOR_AWARE | PF_OutFlag_CUSTOM_UI | PF_OutFlag_WIDE_TIME_INPUT;

const PluginDescription kDescription =
    MakeDescription("Tilvane", 1, 0, kDeepColourOutFlags, 0, kClassicCommands, true, "Quillmere");

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<MosaicRender, mRender>();
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    h.afterRendererDeleted = [] { MosaicShaderManager::PurgeAllShaders(); };
    h.disposeHandlesAtSetdown = true;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
