// The per-channel offset plug-in: parameters, the render command (parameters
// checked out directly, handed to the renderer's setters) and the renderer
// singleton.
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "Helper/Downsample.h"
#include "Helper/ParamDeclarer.h"
#include "PrismetRender.h"

TAMREL_BEGIN_NAMESPACE

namespace {

PrismetRender* mWarpRender = new PrismetRender();

const int kNumParams = 14; // the input layer, 9 controls and two groups

enum {
    kChannelOrder = 1,
    kShiftAngle = 2,
    kShiftDistance = 3,
    kScaleGroup = 4,
    kScaleR = 5,
    kScaleG = 6,
    kScaleB = 7,
    kScaleGroupEnd = 8,
    kLightnessGroup = 9,
    kLightnessR = 10,
    kLightnessG = 11,
    kLightnessB = 12,
    kLightnessGroupEnd = 13
};

// The raw values of one frame, as checked out (0 once a checkout failed);
// they start at the parameters' defaults.
struct FrameValues {
    double angle = 0;    // degrees
    double distance = 0; // pixels at full resolution
    double lightness[3] = {0, 0, 0};
    double scale[3] = {100, 100, 100};
    double order = 1;    // 1-based popup value
};

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    out_data->num_params = kNumParams;
    ParamDeclarer params(in_data);
    params.addPopup("Channel Order", kChannelOrder, 6, 1, "RGB|RBG|GRB|GBR|BRG|BGR",
                    PF_ParamFlag_SUPERVISE | PF_ParamFlag_CANNOT_TIME_VARY | PF_ParamFlag_CANNOT_INTERP);
    params.addAngle("Shift Angle", kShiftAngle, 0);
    params.addFloatSlider("Shift Distance", kShiftDistance, -1000, 1000, -1000, 1000, 0, 2);
    params.addGroupStart("Channel Scale", kScaleGroup);
    params.addFloatSlider("R Channel", kScaleR, 0, 200, 0, 200, 100, 2);
    params.addFloatSlider("G Channel", kScaleG, 0, 200, 0, 200, 100, 2);
    params.addFloatSlider("B Channel", kScaleB, 0, 200, 0, 200, 100, 2);
    params.addGroupEnd(kScaleGroupEnd);
    params.addGroupStart("Channel Lightness", kLightnessGroup);
    params.addFloatSlider("R Channel", kLightnessR, -100, 100, -100, 100, 0, 2);
    params.addFloatSlider("G Channel", kLightnessG, -100, 100, -100, 100, 0, 2);
    params.addFloatSlider("B Channel", kLightnessB, -100, 100, -100, 100, 0, 2);
    params.addGroupEnd(kLightnessGroupEnd);
    return params.error();
}

// One at a time in this fixed order; after the first failure the rest read 0.
void CheckOutValues(ParamCheckouts& checkouts, FrameValues& values)
{
    values.angle = checkouts.number(kShiftAngle);
    values.distance = checkouts.number(kShiftDistance);
    values.lightness[0] = checkouts.number(kLightnessR);
    values.lightness[1] = checkouts.number(kLightnessG);
    values.lightness[2] = checkouts.number(kLightnessB);
    values.scale[0] = checkouts.number(kScaleR);
    values.scale[1] = checkouts.number(kScaleG);
    values.scale[2] = checkouts.number(kScaleB);
    values.order = checkouts.number(kChannelOrder);
}

void ApplyValues(PF_InData* in_data, const FrameValues& values)
{
    mWarpRender->setOrder(ChannelOrder(values.order) - 1);
    // The same offset relative to the frame at any preview resolution.
    mWarpRender->setShiftDistance(float(values.distance) / float(DownsampleDivisor(in_data)));
    mWarpRender->setShiftAngle(float(values.angle));
    mWarpRender->setChannelOpacity(float(values.lightness[0] / 100.0), float(values.lightness[1] / 100.0),
                                   float(values.lightness[2] / 100.0));
    mWarpRender->setChannelScale(float(values.scale[0] / 100.0), float(values.scale[1] / 100.0),
                                 float(values.scale[2] / 100.0));
}

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output)
{
    FrameValues values;
    RenderOptions options;
    options.prepareBeforeUpload = true; // checked out before the upload, set after it
    options.multisample = false;        // full-frame quads only
    return RenderRoad::Render(
        options, in_data, out_data, params, output,
        [&values](RenderFrame& frame) { CheckOutValues(frame.checkouts, values); },
        [&values](RenderFrame& frame) {
            ApplyValues(frame.in_data, values);
            mWarpRender->draw(frame.texture, frame.multiplier16bit);
        });
}

const PluginDescription kDescription =
    MakeDescription("Prismet", 1, 0, 0, 0, kClassicCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<PrismetRender, mWarpRender>();
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
