#pragma once
// The classic render command of the plug-ins whose renderer singleton reads
// its parameters itself: `prepare(PF_InData*, PF_OutData*)` after the input
// upload, then `draw(texture, multiplier16bit, size)`.

#include "GL/RenderRoad.h"
#include "Helper/ParamHelper.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// What prepare's result tells the host: `false` (a value could not be read
// and keeps its last one) is the host's first checkout error, or 516 when no
// checkout failed; an error is itself. The frame is drawn either way; the
// first error is the road's result.
inline void NotePrepareResult(ParamCheckouts& checkouts, bool allRead)
{
    if (allRead)
        return;
    const PF_Err hostError = ParamHelper::FirstError();
    checkouts.noteError(hostError != PF_Err_NONE ? hostError : PF_Err(PF_Err_BAD_CALLBACK_PARAM));
}

inline void NotePrepareResult(ParamCheckouts& checkouts, PF_Err err)
{
    checkouts.noteError(err);
}

// Runs the classic road with `Instance` (the entry source's singleton).
template <typename T, T*& Instance>
PF_Err RenderSingleton(const RenderOptions& options, PF_InData* in_data, PF_OutData* out_data,
                       PF_ParamDef** params, PF_LayerDef* output)
{
    return RenderRoad::Render(
        options, in_data, out_data, params, output,
        [](RenderFrame& frame) {
            NotePrepareResult(frame.checkouts, Instance->prepare(frame.in_data, frame.out_data));
        },
        [](RenderFrame& frame) { Instance->draw(frame.texture, frame.multiplier16bit, frame.size); });
}

// The render target a plug-in draws into: multisampled for effects with
// geometry edges inside the frame, single-sampled for effects that draw only
// full-frame quads.
enum class Sampling { Multi, Single };

// RenderSingleton with the default options (8-bit input) in the shape of a
// command handler, for PluginHandlers::render.
template <typename T, T*& Instance, Sampling TargetSampling = Sampling::Multi>
PF_Err RenderSingletonCommand(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output)
{
    RenderOptions options;
    options.multisample = TargetSampling == Sampling::Multi;
    return RenderSingleton<T, Instance>(options, in_data, out_data, params, output);
}

TAMREL_END_NAMESPACE
