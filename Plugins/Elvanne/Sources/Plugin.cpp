// The bloom plug-in: parameters, the render command and the renderer
// singleton.
#include "FinalRender.h"
#include "GL/AEOpenGLContextManager.h"
#include "GL/AEOpenGLUtilities.h"
#include "GL/AEOpenglMainFrameBuffer.h"
#include "GL/GLObjects.h"
#include "GL/PluginFrame.h"
#include "GL/SaveRestoreGLContextMac.h"
#include "Helper/ParamDeclarer.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

FinalRender* kRender = new FinalRender();

const int kNumParams = 5;   // the input layer and four controls

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    static const char BlendTypeStr[] = "Multiply|Add|Lighten|Screen|Overlay";

    out_data->num_params = kNumParams;
    ParamDeclarer params(in_data);
    params.addFloatSlider("Threshold", 1, 0, 100, 0, 100, 80, 1, PF_ValueDisplayFlag_PERCENT);
    params.addFloatSlider("Size", 2, 0, 100, 0, 100, 50, 1, PF_ValueDisplayFlag_PERCENT);
    params.addFloatSlider("Intensity", 3, 0, 300, 0, 300, 50, 1, PF_ValueDisplayFlag_PERCENT);
    params.addPopup("Blend Mode", 4, 5, 2, BlendTypeStr);
    return params.error();
}

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output)
{
    int format = PF_PixelFormat_ARGB32;
    unsigned long bytesPerPixel = 4;
    GLenum pixelType = GL_UNSIGNED_BYTE;
    float multiplier16bit = 1.0f;

    SaveRestoreGLContextMac saver;
    AEOpenGLContextManager::getCurrentRenderContext()->makeContextCurrent();

    PF_LayerDef* input = &params[0]->u.ld;
    const int width = input->width;
    const int height = input->height;

    AEOpenglMainFrameBuffer* frameBuffer = AEOpenglMainFrameBuffer::mainFrameBuffer();
    frameBuffer->prepare(width, height, true);
    frameBuffer->beginDrawing(false, false);
    try {
        GLTexture texture(AEOpenGLUtilities::UploadTexture(format, input, output, in_data, bytesPerPixel, pixelType,
                                                           multiplier16bit, false));
        kRender->prepare(in_data, out_data);
        kRender->draw(texture.get(), multiplier16bit, Vec2(width, height));
        texture.reset();
    } catch (...) {
        // Leave no render target behind for the next frame.
        frameBuffer->abandonDrawing();
        throw;
    }
    frameBuffer->endDrawing(multiplier16bit);
    AEOpenGLUtilities::DownloadTexture(unsigned(width), unsigned(height), input, output, in_data, format,
                                       bytesPerPixel, pixelType);
    saver.restore();
    return PF_Err_NONE;
}

const PluginDescription kDescription =
    MakeDescription("Olm Glow", 1, 1, 0, PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG, kClassicCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
