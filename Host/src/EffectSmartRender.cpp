// The effect instance's smart-render side: commands 23 and 24 and their
// checkout callbacks.
#include <algorithm>

#include "TamrelHost/EffectInstance.h"

namespace TamrelHost {

namespace {

// The callback table holds plain functions, so each of these finds its instance through the
// reference and passes the call on. A reference that is not a live instance gets an error instead
// of being used.
PF_Err checkoutLayerCallback(PF_ProgPtr ref, PF_ParamIndex index, A_long checkoutId, const PF_RenderRequest* request,
                             A_long time, A_long step, A_u_long scale, PF_CheckoutResult* result)
{
    EffectInstance* instance = EffectInstance::fromEffectRef(ref);
    return instance ? instance->checkoutLayer(index, checkoutId, request, time, step, scale, result)
                    : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err checkoutLayerPixelsCallback(PF_ProgPtr ref, A_long checkoutId, PF_EffectWorld** pixels)
{
    EffectInstance* instance = EffectInstance::fromEffectRef(ref);
    return instance ? instance->checkoutLayerPixels(checkoutId, pixels) : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err checkinLayerPixelsCallback(PF_ProgPtr ref, A_long checkoutId)
{
    EffectInstance* instance = EffectInstance::fromEffectRef(ref);
    return instance ? instance->checkinLayerPixels(checkoutId) : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err checkoutOutputCallback(PF_ProgPtr ref, PF_EffectWorld** output)
{
    EffectInstance* instance = EffectInstance::fromEffectRef(ref);
    return instance ? instance->checkoutOutput(output) : PF_Err_BAD_CALLBACK_PARAM;
}

short bitsOf(const World& world)
{
    // The depth's own numeric value is what the plug-in receives as bitdepth.
    return static_cast<short>(static_cast<int>(world.depth()));
}

std::string rectText(const PF_LRect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", "
           + std::to_string(r.bottom) + ")";
}

} // namespace

PF_Err EffectInstance::smartPreRender(World& input, PF_PreRenderOutput& result, const PF_LRect* request)
{
    // An earlier pre-render may not have been followed by a render. Its data is freed here, before
    // the fields that lead to it are overwritten.
    if (mHavePreRender && mPreRenderOutput.delete_pre_render_data_func && mPreRenderOutput.pre_render_data)
        mPreRenderOutput.delete_pre_render_data_func(mPreRenderOutput.pre_render_data);
    mPreRenderOutput = PF_PreRenderOutput{};
    mHavePreRender = false;
    // Checkout ids belong to one frame. Old entries would let smartRender answer ids this
    // pre-render did not check out.
    mLayerCheckouts.clear();
    useInput(input);

    PF_PreRenderInput preInput{};
    // Without a request, the whole input is asked for.
    preInput.output_request.rect = request ? *request : PF_LRect{0, 0, input.width(), input.height()};
    preInput.output_request.channel_mask = 0xf;
    preInput.bitdepth = bitsOf(input);
    // The callbacks and the extra block live on this stack frame, so the plug-in may use them only
    // while the command runs.
    PF_PreRenderCallbacks callbacks{checkoutLayerCallback};
    PF_PreRenderExtra extra{&preInput, &result, &callbacks};
    PF_Err err = command(PF_Cmd_SMART_PRE_RENDER, nullptr, &extra);
    log("pre-render result " + rectText(result.result_rect) + " max " + rectText(result.max_result_rect));
    // Kept even when the command failed, so data the plug-in already attached is still freed. The
    // caller's result holds the same data pointer but does not own it: the pointer is no longer
    // valid once smartRender has finished.
    mPreRenderOutput = result;
    mHavePreRender = true;
    // The input is the caller's, so smartRender must be given it again. The checkout list stays,
    // because the render looks up its ids.
    mInput = nullptr;
    return err;
}

PF_Err EffectInstance::smartRender(World& input, World& output)
{
    useInput(input);
    // Lets checkoutOutput answer for the length of this command.
    mOutput = &output;
    PF_SmartRenderInput renderInput{};
    renderInput.output_request.rect = {0, 0, output.width(), output.height()};
    renderInput.output_request.channel_mask = 0xf;
    renderInput.bitdepth = bitsOf(input);
    // Null when no pre-render came before, which renderFrame avoids by running both in order.
    renderInput.pre_render_data = mHavePreRender ? mPreRenderOutput.pre_render_data : nullptr;
    PF_SmartRenderCallbacks callbacks{checkoutLayerPixelsCallback, checkinLayerPixelsCallback, checkoutOutputCallback};
    PF_SmartRenderExtra extra{&renderInput, &callbacks};
    PF_Err err = command(PF_Cmd_SMART_RENDER, nullptr, &extra);
    // The frame is done: the host drops what pre-render left for it.
    if (mHavePreRender && mPreRenderOutput.delete_pre_render_data_func && mPreRenderOutput.pre_render_data)
        mPreRenderOutput.delete_pre_render_data_func(mPreRenderOutput.pre_render_data);
    // Forgets the freed data, or the next pre-render or the destructor would free it a second
    // time.
    mPreRenderOutput = PF_PreRenderOutput{};
    mHavePreRender = false;
    mInput = nullptr;
    // After this, checkoutOutput refuses instead of handing out a world the caller may have
    // destroyed.
    mOutput = nullptr;
    return err;
}

PF_Err EffectInstance::checkoutLayer(PF_ParamIndex index, A_long checkoutId, const PF_RenderRequest* request,
                                     A_long time, A_long, A_u_long scale, PF_CheckoutResult* result)
{
    log("checkout_layer #" + std::to_string(index) + " id " + std::to_string(checkoutId) + " at "
        + std::to_string(time) + "/" + std::to_string(scale));
    // The set failure comes before the argument checks, so it applies to badly formed calls as
    // well.
    if (mFailures.checkoutLayerError) {
        log("checkout_layer fails with " + std::to_string(mFailures.checkoutLayerError));
        return mFailures.checkoutLayerError;
    }
    if (!request || !result)
        return PF_Err_BAD_CALLBACK_PARAM;
    if (index < 0 || index >= static_cast<int>(mParams.size())
        || mParams[static_cast<size_t>(index)].def.param_type != PF_Param_LAYER)
        return PF_Err_INVALID_INDEX;
    // Taken from the input of the running command or the chosen image. An absent layer gives an
    // empty world and so empty bounds, not an error.
    const PF_LayerDef world = layerWorld(index);
    const PF_LRect bounds{0, 0, world.width, world.height};
    *result = PF_CheckoutResult{};
    // What the layer can give of the request: their intersection.
    result->result_rect = {std::max(bounds.left, request->rect.left), std::max(bounds.top, request->rect.top),
                           std::min(bounds.right, request->rect.right),
                           std::min(bounds.bottom, request->rect.bottom)};
    // Rectangles that do not meet give crossed edges. A layer 100 wide and a request from 150 to
    // 200 give left 150 and right 100, which becomes the empty rectangle.
    if (result->result_rect.left >= result->result_rect.right || result->result_rect.top >= result->result_rect.bottom)
        result->result_rect = PF_LRect{0, 0, 0, 0};
    // The full layer whatever was requested, so the plug-in can see how much more it could ask
    // for.
    result->max_result_rect = bounds;
    result->par = {1, 1};
    result->ref_width = world.width;
    result->ref_height = world.height;
    // Checking out an id again replaces its layer, so the list holds one entry for each id and the
    // pixel checkout has a single answer.
    auto existing = std::find_if(mLayerCheckouts.begin(), mLayerCheckouts.end(),
                                 [checkoutId](const std::pair<A_long, int>& c) { return c.first == checkoutId; });
    if (existing != mLayerCheckouts.end())
        existing->second = index;
    else
        mLayerCheckouts.push_back({checkoutId, index});
    return PF_Err_NONE;
}

PF_Err EffectInstance::checkoutLayerPixels(A_long checkoutId, PF_EffectWorld** pixels)
{
    log("checkout_layer_pixels id " + std::to_string(checkoutId));
    if (mFailures.checkoutLayerPixelsError) {
        log("checkout_layer_pixels fails with " + std::to_string(mFailures.checkoutLayerPixelsError));
        return mFailures.checkoutLayerPixelsError;
    }
    if (!pixels)
        return PF_Err_BAD_CALLBACK_PARAM;
    int index = -1;
    for (const auto& checkout : mLayerCheckouts)
        if (checkout.first == checkoutId)
            index = checkout.second;
    // The flag stays set until the render command returns, so after a pre-render an unknown id is
    // an error even when it is 0.
    if (index < 0 && checkoutId == 0 && !mHavePreRender)
        index = 0;   // a smart render driven without pre-render: the input
    if (index < 0)
        return PF_Err_BAD_CALLBACK_PARAM;
    *pixels = layerWorldPointer(index);
    // Only successful checkouts are counted, so a refused one needs no check-in to keep the counts
    // even.
    mCounters.layerPixels.taken++;
    return PF_Err_NONE;
}

// The id is logged but not matched against the checkouts, and nothing is released. The plug-in was
// given a pointer to a world it does not own, so only the count of returns moves. Comparing it
// with the count taken shows a forgotten check-in.
PF_Err EffectInstance::checkinLayerPixels(A_long checkoutId)
{
    log("checkin_layer_pixels id " + std::to_string(checkoutId));
    mCounters.layerPixels.returned++;
    return PF_Err_NONE;
}

PF_Err EffectInstance::checkoutOutput(PF_EffectWorld** output)
{
    log("checkout_output");
    if (mFailures.checkoutOutputError) {
        log("checkout_output fails with " + std::to_string(mFailures.checkoutOutputError));
        return mFailures.checkoutOutputError;
    }
    // The output is set only while smartRender runs its command, so asking for it during
    // pre-render gets an error.
    if (!output || !mOutput)
        return PF_Err_BAD_CALLBACK_PARAM;
    *output = mOutput->layer();
    return PF_Err_NONE;
}

} // namespace TamrelHost
