#pragma once
// The entry pieces of the camera mesh effects: the render command and the
// handlers around the renderer singleton `Instance`, whose
// `prepare(in_data, out_data, output)` reads the camera and the parameters
// and whose `draw(texture, multiplier16bit, size)` draws the mesh.

#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "GL/SingletonRender.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// 8-bit input, parameters read after the upload, and a depth buffer: the
// mesh hides parts of itself.
template <typename T, T*& Instance>
PF_Err RenderMeshCommand(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output)
{
    RenderOptions options;
    options.depth = true;
    return RenderRoad::Render(
        options, in_data, out_data, params, output,
        [](RenderFrame& frame) {
            NotePrepareResult(frame.checkouts, Instance->prepare(frame.in_data, frame.out_data, frame.output));
        },
        [](RenderFrame& frame) { Instance->draw(frame.texture, frame.multiplier16bit, frame.size); });
}

template <typename T, T*& Instance>
PluginHandlers MeshHandlers(PF_CommandHandler paramsSetup)
{
    PluginHandlers h = SingletonHandlers<T, Instance>();
    h.paramsSetup = paramsSetup;
    h.render = RenderMeshCommand<T, Instance>;
    return h;
}

TAMREL_END_NAMESPACE
