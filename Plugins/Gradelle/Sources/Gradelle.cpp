// The look-up-image grade plug-in: parameters, the render command (the
// look-up layer and the other parameters checked out directly before the
// input upload) and the renderer singleton.
#include <exception>

#include "GL/GLMainFrameBuffer.h"
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "GradelleRender.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

GradelleRender* mWarpRender = new GradelleRender();

const int kNumParams = 4; // the input layer and three controls

enum { kLookUpType = 1, kLookUpLayer = 2, kIntensity = 3 };

// The values of one frame as checked out; they start at the parameters'
// defaults, and read 0 once a checkout has failed.
struct FrameValues {
    gl::GLuint lookUpTexture = 0;   // 0 while no look-up image is present
    float lookUpMultiplier = 1.0f;
    double intensity = 100.0;       // percent
    double lookUpType = 1.0;        // 1-based popup value
};

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    out_data->num_params = kNumParams;
    ParamDeclarer params(in_data);
    // Only the first choice is offered; the renderer also knows the 4x4 layout.
    params.addPopup("Look Up Type", kLookUpType, 1, 1, "8x8|4x4",
                    PF_ParamFlag_SUPERVISE | PF_ParamFlag_CANNOT_TIME_VARY | PF_ParamFlag_CANNOT_INTERP);
    params.addLayer("Look Up Layer", kLookUpLayer, PF_LayerDefault_NONE);
    params.addFloatSlider("Intensity", kIntensity, 0, 100, 0, 100, 100, 1);
    return params.error();
}

// Uploads the look-up layer while it is checked out. A layer without pixels
// (none chosen, or of zero size) leaves no look-up image. The layer is
// checked in even when its upload throws; the throw then goes on.
void CheckOutLookUpLayer(RenderFrame& frame, FrameValues& values)
{
    std::exception_ptr uploadFailure;
    frame.checkouts.withCheckedOut(kLookUpLayer, [&](const PF_ParamDef& def) {
        if (def.param_type != PF_Param_LAYER)
            return;
        PF_LayerDef layer = def.u.ld;
        if (!layer.data || layer.width <= 0 || layer.height <= 0)
            return;
        try {
            // Kept by the frame buffer: the same size again reuses the texture.
            values.lookUpTexture =
                frame.frameBuffer->layerTexture(kLookUpLayer).upload(PF_PixelFormat_ARGB32, &layer, frame.in_data);
            values.lookUpMultiplier = 1.0f;
        } catch (...) {
            uploadFailure = std::current_exception();
        }
    });
    if (uploadFailure)
        std::rethrow_exception(uploadFailure);
}

// In this order, before the input upload; after the first failure the rest
// read 0 (no look-up, so the input passes through).
void CheckOutValues(RenderFrame& frame, FrameValues& values)
{
    CheckOutLookUpLayer(frame, values);
    values.intensity = frame.checkouts.number(kIntensity);
    mWarpRender->setIntensity(static_cast<float>(values.intensity));
    values.lookUpType = frame.checkouts.number(kLookUpType);
}

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output)
{
    FrameValues values;
    RenderOptions options;
    options.holdGpSuites = true;
    options.prepareBeforeUpload = true;
    options.multisample = false;   // full-frame quads only
    return RenderRoad::Render(
        options, in_data, out_data, params, output,
        [&values](RenderFrame& frame) { CheckOutValues(frame, values); },
        [&values](RenderFrame& frame) {
            const int type = values.lookUpTexture ? static_cast<int>(values.lookUpType) : 0;
            mWarpRender->draw(frame.texture, frame.multiplier16bit, values.lookUpTexture, values.lookUpMultiplier,
                              type);
        });
}

const PluginDescription kDescription =
    MakeDescription("Olm Gradelle", 1, 0, 0, 0, kClassicCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<GradelleRender, mWarpRender>();
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
