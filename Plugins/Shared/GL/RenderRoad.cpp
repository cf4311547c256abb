#include "GL/RenderRoad.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "GL/GLContextManager.h"
#include "GL/GLUtilities.h"
#include "GL/GLMainFrameBuffer.h"
#include "GL/GLAllocation.h"
#include "GL/SaveRestoreGLContextMac.h"
#include "Helper/OutOfMemoryReport.h"
#include "Helper/ParamHelper.h"
#include "Helper/SmartRenderRects.h"
#include "Helper/SuiteScoper.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// The suites a plug-in holds for the whole command without calling them.
struct HeldGpSuites {
    explicit HeldGpSuites(PF_InData* in_data)
        : pfInterface(in_data, kGPPFInterfaceSuite, kGPPFInterfaceSuiteVersion1),
          layers(in_data, kGPLayerSuite, kGPLayerSuiteVersion5),
          items(in_data, kGPItemSuite, kGPItemSuiteVersion6)
    {
    }
    SuiteScoper<GP_PFInterfaceSuite1> pfInterface;
    SuiteScoper<GP_LayerSuite5> layers;
    SuiteScoper<GP_ItemSuite6> items;
};

// One open frame of the frame buffer; a frame left without endDrawing (an
// error) is dropped, so the next frame starts with an empty stack.
class DrawingSession {
public:
    DrawingSession(GLMainFrameBuffer* frameBuffer, bool depth) : mFrameBuffer(frameBuffer)
    {
        if (mFrameBuffer->isOlderForm())
            mFrameBuffer->beginDrawing(depth, false);
        else
            mFrameBuffer->beginDrawing();
    }
    ~DrawingSession()
    {
        if (!mEnded)
            mFrameBuffer->abandonDrawing();
    }
    DrawingSession(const DrawingSession&) = delete;
    DrawingSession& operator=(const DrawingSession&) = delete;

    void end(float multiplier16bit)
    {
        mFrameBuffer->endDrawing(multiplier16bit);
        mEnded = true;
    }

private:
    GLMainFrameBuffer* mFrameBuffer;
    bool mEnded = false;
};

// Deletes the frame's adopted textures when it goes out of scope.
class AdoptedTexturesRelease {
public:
    explicit AdoptedTexturesRelease(RenderFrame& frame) : mFrame(frame) {}
    ~AdoptedTexturesRelease() { mFrame.deleteAdoptedTextures(); }
    AdoptedTexturesRelease(const AdoptedTexturesRelease&) = delete;
    AdoptedTexturesRelease& operator=(const AdoptedTexturesRelease&) = delete;

private:
    RenderFrame& mFrame;
};

PF_Err RunRoad(const RenderOptions& options, RenderFrame& frame, const RenderStep& prepare, const RenderStep& draw)
{
    PF_InData* in_data = frame.in_data;
    ParamHelper::ClearFirstError();

    std::unique_ptr<SuiteScoper<PF_WorldSuite2>> worldSuite;
    if (options.askPixelFormat) {
        worldSuite.reset(new SuiteScoper<PF_WorldSuite2>(in_data, kPFWorldSuite, kPFWorldSuiteVersion2));
        PF_PixelFormat format = PF_PixelFormat_ARGB32;
        (*worldSuite)->PF_GetPixelFormat(frame.input, &format);
        frame.format = format;
    }
    std::unique_ptr<HeldGpSuites> gpSuites;
    if (options.holdGpSuites)
        gpSuites.reset(new HeldGpSuites(in_data));

    // Everything that can be checked without GL is checked before any GL work.
    PixelFormatInfo info;
    if (!GLUtilities::DescribeFormat(frame.format, info))
        return PF_Err_BAD_CALLBACK_PARAM;
    frame.bytesPerPixel = info.bytesPerPixel;
    frame.pixelType = info.pixelType;
    frame.multiplier16bit = info.multiplier16bit;
    if (!GLUtilities::IsUsableWorld(frame.input, info.bytesPerPixel) ||
        !GLUtilities::IsUsableWorld(frame.output, info.bytesPerPixel))
        return PF_Err_BAD_CALLBACK_PARAM;
    const long width = frame.input->width;
    const long height = frame.input->height;
    if (width == 0 || height == 0) {
        GLUtilities::ClearWorld(frame.output, info.bytesPerPixel);
        return PF_Err_NONE;
    }
    frame.size.set(static_cast<double>(width), static_cast<double>(height));

    SaveRestoreGLContextMac saver;
    GLContextManager::makeRenderContextCurrent();
    // Textures handed to the frame go while the render context is still
    // current, also when a step throws: after the saver, a name would be
    // deleted in the host's context.
    AdoptedTexturesRelease adoptedRelease(frame);
    if (!GLUtilities::FitsGLLimits(width, height))
        return PF_Err_BAD_CALLBACK_PARAM;

    GLMainFrameBuffer* frameBuffer =
        options.frameBuffer ? options.frameBuffer : GLMainFrameBuffer::mainFrameBuffer();
    frame.frameBuffer = frameBuffer;
    frameBuffer->prepare(width, height, options.multisample, info.targetFormat);
    {
        DrawingSession session(frameBuffer, options.depth);
        if (options.prepareBeforeUpload && prepare)
            prepare(frame);
        // The input goes into the frame buffer's kept texture, unless the
        // renderer takes the texture for itself.
        GLTexture ownedInput;
        if (options.rendererDeletesInput) {
            ownedInput.reset(GLUtilities::UploadTexture(frame.format, frame.input, frame.output, in_data,
                                                        frame.bytesPerPixel, frame.pixelType,
                                                        frame.multiplier16bit, false));
            frame.texture = ownedInput.get();
        } else {
            frame.texture = frameBuffer->inputTexture().upload(frame.format, frame.input, in_data);
        }
        if (!options.prepareBeforeUpload && prepare)
            prepare(frame);
        ownedInput.release();   // the renderer's from its draw on
        if (draw)
            draw(frame);
        frame.texture = 0;
        frame.deleteAdoptedTextures();
        session.end(frame.multiplier16bit);
    }
    GLUtilities::ReadBack(static_cast<unsigned>(width), static_cast<unsigned>(height), frame.input,
                          frame.output, in_data, frame.format, frame.bytesPerPixel, frame.pixelType,
                          frameBuffer->readBackScratch());
    // Restoring flushes this context as it leaves the thread: the driver
    // frees what it still held of objects another context deleted (an
    // earlier frame size's targets) only then.
    saver.restore();
    return frame.checkouts.error();
}

} // namespace

PF_Err RenderRoad::RenderWorlds(const RenderOptions& options, PF_InData* in_data, PF_OutData* out_data,
                                PF_ParamDef** params, void* extra, PF_LayerDef* input, PF_LayerDef* output,
                                const RenderStep& prepare, const RenderStep& draw)
{
    if (!in_data || !input || !output)
        return PF_Err_BAD_CALLBACK_PARAM;
    RenderFrame frame(in_data, out_data, params, extra, input, output);
    try {
        return RunRoad(options, frame, prepare, draw);
    } catch (int) {
        // Everything of the frame is undone by now; the host hears 516.
        return PF_Err_BAD_CALLBACK_PARAM;
    } catch (const GLAllocationFailure& failure) {
        // The driver could not hold the frame: never a blank picture
        // reported as success. The host shows the message.
        return ReportOutOfMemory(out_data, failure.what());
    } catch (const std::bad_alloc&) {
        // Memory the road did not name itself: still the frame's size, not
        // a bare 516.
        return ReportOutOfMemoryComposed(out_data, [input] {
            return GLAllocation::Describe("memory for the frame", input->width, input->height, "out of memory");
        });
    }
}

PF_Err RenderRoad::Render(const RenderOptions& options, PF_InData* in_data, PF_OutData* out_data,
                          PF_ParamDef** params, PF_LayerDef* output, const RenderStep& prepare,
                          const RenderStep& draw)
{
    if (!params || !params[0])
        return PF_Err_BAD_CALLBACK_PARAM;
    return RenderWorlds(options, in_data, out_data, params, nullptr, &params[0]->u.ld, output, prepare, draw);
}

PF_Err RenderRoad::SmartPreRender(PF_InData* in_data, PF_OutData*, PF_PreRenderExtra* extra)
{
    if (!in_data || !extra || !extra->input || !extra->output || !extra->cb || !extra->cb->checkout_layer)
        return PF_Err_BAD_CALLBACK_PARAM;
    PF_RenderRequest request = extra->input->output_request;
    PF_CheckoutResult result;
    std::memset(&result, 0, sizeof(result));
    const PF_Err err = extra->cb->checkout_layer(in_data->effect_ref, 0, 0, &request, in_data->current_time,
                                                 in_data->time_step, in_data->time_scale, &result);
    if (err != PF_Err_NONE)
        return err;
    UnionRect(&result.result_rect, &extra->output->result_rect);
    UnionRect(&result.max_result_rect, &extra->output->max_result_rect);
    return PF_Err_NONE;
}

PF_Err RenderRoad::SmartPreRenderCommand(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*,
                                         void* extra)
{
    return SmartPreRender(in_data, out_data, static_cast<PF_PreRenderExtra*>(extra));
}

PF_Err RenderRoad::SmartRender(const RenderOptions& options, PF_InData* in_data, PF_OutData* out_data,
                               PF_SmartRenderExtra* extra, const RenderStep& prepare, const RenderStep& draw)
{
    if (!in_data || !extra || !extra->cb || !extra->cb->checkout_layer_pixels || !extra->cb->checkout_output)
        return PF_Err_BAD_CALLBACK_PARAM;
    PF_EffectWorld* input = nullptr;
    PF_Err err = extra->cb->checkout_layer_pixels(in_data->effect_ref, 0, &input);
    if (err != PF_Err_NONE)
        return err;
    PF_EffectWorld* output = nullptr;
    err = extra->cb->checkout_output(in_data->effect_ref, &output);
    if (err != PF_Err_NONE)
        return err;
    return RenderWorlds(options, in_data, out_data, nullptr, extra, input, output, prepare, draw);
}

TAMREL_END_NAMESPACE
