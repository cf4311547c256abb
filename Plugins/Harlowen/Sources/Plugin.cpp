// The layer transition plug-in: parameters, the render command and the
// renderer singleton.
#include "FinalRender.h"
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "GL/SingletonRender.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// Created while the plug-in loads, so its constructor cannot count on a current GL context. The
// handlers and both render callbacks use this one object.
FinalRender* kRender = new FinalRender();

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    static const char kLayerModes[] = "Normal|Repeat|Mirror";
    static const char kActionModes[] = "Ping Pong|Static End";
    const A_short percent = PF_ValueDisplayFlag_PERCENT;

    // The host counts the input layer as parameter 0, and a group's start and end each take an
    // index as well. The 34 entries below plus the input therefore make 35, and kNumParams has to
    // be changed along with the list.
    out_data->num_params = FinalRender::kNumParams;
    ParamDeclarer params(in_data);
    params.addLayer("Target Layer", 1, PF_LayerDefault_MYSELF);
    // Popup defaults count from 1, so 3 selects Mirror, whereas the shader's layerMode counts from
    // 0 and knows Mirror as 2. FinalRender::kLayerModes is the number of choices; the plain
    // kLayerModes is the local text.
    params.addPopup("Layer Mode", 2, FinalRender::kLayerModes, 3, kLayerModes);
    params.addFloatSlider("Progress", 3, 0, 100, 0, 100, 0, 1, percent);

    params.addGroupStart("Transform", 4);
    params.addPoint("Center", 5, 50, 50, false);
    params.addFloatSlider("Offset X", 6, -400, 400, -400, 400, 0, 1, percent);
    params.addFloatSlider("Offset Y", 7, -400, 400, -400, 400, 0, 1, percent);
    params.addPopup("Offset Mode", 8, 2, 1, kActionModes);
    params.addFloatSlider("Scale X", 9, -400, 400, -400, 400, 0, 1, percent);
    params.addFloatSlider("Scale Y", 10, -400, 400, -400, 400, 0, 1, percent);
    params.addPopup("Scale Mode", 11, 2, 1, kActionModes);
    params.addAngle("Rotation", 12, 0);
    params.addPopup("Rotation Mode", 13, 2, 1, kActionModes);
    params.addGroupEnd(14);

    params.addGroupStart("Wiggle", 15);
    // The valid range and the slider range differ here: values reach 1000, but the slider itself
    // travels only from 0 to 300.
    params.addFloatSlider("Wiggle Position", 16, 0, 1000, 0, 300, 0, 1);
    params.addAngle("Wiggle Rotation", 17, 0);
    params.addFloatSlider("Wiggle Scale", 18, 0, 100, 0, 100, 0, 1, percent);
    params.addFloatSlider("Wiggle Frequency", 19, 0, 100, 0, 100, 0, 0);
    params.addCheckbox("Uniform Wiggle", 20, false, "");
    params.addGroupEnd(21);

    params.addGroupStart("Lens Distortion", 22);
    params.addFloatSlider("Distortion Scale", 23, -100, 100, -100, 100, 0, 1, percent);
    params.addFloatSlider("Chromatic Aberration Scale", 24, -100, 100, -100, 100, 0, 1, percent);
    params.addPopup("Distortion Mode", 25, 2, 1, kActionModes);
    params.addGroupEnd(26);

    params.addGroupStart("Color", 27);
    params.addColor("Tint Color", 28, 255, 0, 100);
    params.addFloatSlider("Tint Strength", 29, 0, 100, 0, 100, 0, 0, percent);
    params.addFloatSlider("Hue", 30, 0, 100, 0, 100, 0, 0, percent);
    // Rests at 0, while the shader's saturation is neutral at 1, so the slider's number cannot
    // serve as the uniform unconverted. Contrast below is the same.
    params.addFloatSlider("Saturation", 31, -100, 100, -100, 100, 0, 0, percent);
    params.addFloatSlider("Brightness", 32, 0, 100, 0, 100, 0, 0, percent);
    params.addFloatSlider("Contrast", 33, -100, 100, -100, 100, 0, 0, percent);
    params.addGroupEnd(34);
    return params.error();
}

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output)
{
    RenderOptions options;   // 8-bit input, parameters read after the upload
    options.multisample = false;   // full-frame quads only
    // The callbacks capture nothing and share state only through kRender: draw receives no
    // parameter values, so it relies on what prepare stored there. A failed prepare is passed on
    // through frame.checkouts, as the callback returns nothing.
    return RenderRoad::Render(
        options, in_data, out_data, params, output,
        [](RenderFrame& frame) {
            NotePrepareResult(frame.checkouts, kRender->prepare(frame.in_data, frame.out_data));
        },
        [](RenderFrame& frame) {
            kRender->draw(frame.in_data, frame.texture, frame.multiplier16bit, frame.size);
        });
}

const PluginDescription kDescription = MakeDescription("Olm Passimo", 1, 1, 0, 0, kClassicCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
