#pragma once
// The road of one frame, shared by every plug-in's render handlers: from the
// host's input world through the calling thread's render context, the main
// frame buffer and the plug-in's renderer back into the host's output world.
//
// A plug-in's handler gives the road its options and two steps, `prepare`
// (read the parameters) and `draw` (issue the passes):
//
//     PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output)
//     {
//         RenderOptions options;            // 8-bit input, prepare after the upload
//         return RenderRoad::Render(options, in_data, out_data, params, output,
//             [](RenderFrame& f) { kRender->prepare(f.in_data, f.out_data); },
//             [](RenderFrame& f) { kRender->draw(f.texture, f.multiplier16bit, f.size); });
//     }
//
// and for the smart road, the command 23 handler and, in the command 24 handler:
//
//     h.smartPreRender = RenderRoad::SmartPreRenderCommand;
//     return RenderRoad::SmartRender(options, in_data, out_data, static_cast<PF_SmartRenderExtra*>(extra),
//                                    prepare, draw);
//
// The steps run with the render context current. `draw` finds the frame
// begun: the first render target bound and cleared to transparent black, the
// viewport the input's size, blending off; it leaves its premultiplied RGBA
// picture in that target, the viewport again the full frame. Parameters
// checked out through `frame.checkouts` (or errors given to noteError) do
// not stop the frame: it is drawn and written, and the first error is the
// road's result.
//
// The input texture `draw` gets is the frame buffer's, kept between frames
// (with rendererDeletesInput, a new one the renderer deletes); the render
// targets, the output renderbuffer and the read-back buffer are kept too,
// so a steady run of frames of one size allocates nothing of the frame size.
//
// Failures: a world that cannot be read or written (null data, rows shorter
// than the width, larger than GL allows) or an unhandled pixel format returns
// 516 before any drawing; an empty input renders nothing, clears the output
// and returns 0; an integer thrown by the road or by the steps (13 missing
// suite, 4 allocation, 516, a host error) returns 516; a GL object the driver
// cannot allocate (GLAllocationFailure) or a std::bad_alloc returns
// PF_Err_OUT_OF_MEMORY with a one-line message in out_data->return_msg
// ("out of memory" when there is no memory left to compose it) and
// PF_OutFlag_DISPLAY_ERROR_MESSAGE set. Every exit frees the frame's
// textures and host handles, empties the render-target stack and puts the
// host's OpenGL context back, so the next frame renders normally.

#include <glbinding/gl33core/gl.h>

#include <functional>
#include <vector>

#include "GL/GLObjects.h"
#include "Helper/ParamCheckouts.h"
#include "HostApi.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class GLMainFrameBuffer;

// How a plug-in varies the road.
struct RenderOptions {
    // Older frame-buffer form: a 24-bit depth buffer for the frame (the 3D
    // mesh effects). The newer form has no depth buffer.
    bool depth = false;
    // Ask the host ("PF World Suite" 2, held for the command) for the input's
    // pixel format, so 16-bit and float worlds go up as such (deep colour
    // plug-ins). Otherwise the input is taken as 8-bit.
    bool askPixelFormat = false;
    // Hold "GP PF Interface Suite" 1, "GP Layer Suite" 11 and "GP Item
    // Suite" 10 for the command; a missing one fails the render.
    bool holdGpSuites = false;
    // Run `prepare` before the input upload (it then sees texture 0) rather
    // than after it.
    bool prepareBeforeUpload = false;
    // The renderer deletes the input texture at the end of its draw; the
    // road does not.
    bool rendererDeletesInput = false;
    // Draw into a multisampled render target. Effects that draw only
    // full-frame quads gain nothing from it (their one geometry edge is the
    // quad's diagonal) and render single-sampled; effects with geometry
    // edges inside the frame (meshes, shapes drawn as triangles) keep it.
    bool multisample = true;
    // The frame buffer to draw in; null for the plug-in's mainFrameBuffer().
    GLMainFrameBuffer* frameBuffer = nullptr;
};

// What the steps of one frame see.
class RenderFrame {
public:
    RenderFrame(PF_InData* in, PF_OutData* out, PF_ParamDef** parameters, void* extraRecord, PF_LayerDef* inputWorld,
                PF_LayerDef* outputWorld)
        : in_data(in), out_data(out), params(parameters), extra(extraRecord), input(inputWorld),
          output(outputWorld), checkouts(in)
    {
    }

    RenderFrame(const RenderFrame&) = delete;
    RenderFrame& operator=(const RenderFrame&) = delete;

    PF_InData* in_data;
    PF_OutData* out_data;
    PF_ParamDef** params;   // null on the smart road
    void* extra;            // the command's extra record (smart road), else null
    PF_LayerDef* input;
    PF_LayerDef* output;

    int format = PF_PixelFormat_ARGB32;
    unsigned long bytesPerPixel = 4;
    gl::GLenum pixelType = gl::GL_UNSIGNED_BYTE;
    float multiplier16bit = 1.0f;   // known before the upload
    gl::GLuint texture = 0;         // the input texture, 0 before the upload
    Vec2 size;                      // the input's width and height
    GLMainFrameBuffer* frameBuffer = nullptr;   // the frame buffer drawn in (set before the steps run)

    // Direct parameter checkouts; their first error is the road's result.
    ParamCheckouts checkouts;

    // Hands the frame a texture to delete after the draw (or when the frame
    // fails), e.g. a second layer uploaded by `prepare`.
    void adoptTexture(gl::GLuint name) { mAdopted.emplace_back(name); }
    void deleteAdoptedTextures() { mAdopted.clear(); }

private:
    std::vector<GLTexture> mAdopted;
};

typedef std::function<void(RenderFrame&)> RenderStep;

class RenderRoad {
public:
    RenderRoad() = delete;

    // The classic render command (11): the input is the layer of params[0].
    static PF_Err Render(const RenderOptions& options, PF_InData* in_data, PF_OutData* out_data,
                         PF_ParamDef** params, PF_LayerDef* output, const RenderStep& prepare,
                         const RenderStep& draw);

    // Smart pre-render (23): asks for the input region the host requests and
    // merges the input's result rectangles into the output's. A failed
    // checkout returns its error and leaves the output rectangles.
    static PF_Err SmartPreRender(PF_InData* in_data, PF_OutData* out_data, PF_PreRenderExtra* extra);

    // SmartPreRender in the shape of a command handler, for
    // PluginHandlers::smartPreRender of the smart plug-ins.
    static PF_Err SmartPreRenderCommand(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params,
                                        PF_LayerDef* output, void* extra);

    // Smart render (24): checks the input and output out (their errors are
    // returned before any GL work), then runs the road.
    static PF_Err SmartRender(const RenderOptions& options, PF_InData* in_data, PF_OutData* out_data,
                              PF_SmartRenderExtra* extra, const RenderStep& prepare, const RenderStep& draw);

    // The road between two given worlds.
    static PF_Err RenderWorlds(const RenderOptions& options, PF_InData* in_data, PF_OutData* out_data,
                               PF_ParamDef** params, void* extra, PF_LayerDef* input, PF_LayerDef* output,
                               const RenderStep& prepare, const RenderStep& draw);
};

TAMREL_END_NAMESPACE
