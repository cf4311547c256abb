/*
 * Makes the full-resolution input picture, then brings a loaded plug-in to the point where a frame
 * can be rendered. Loading the input needs no plug-in, so render and bench do it before they open
 * a session. The picture then goes into configureSession, which sends the set-up commands, applies
 * parameters and layers, and returns an input and an output world of the same reduced size. Layer
 * files go through the same size limit and reduction as the main input.
 */
#include "FrameSetup.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "TamrelHost/AllocationFailure.h"
#include "TamrelHost/FrameLimit.h"
#include "TamrelHost/PngIO.h"
#include "TamrelHost/SampleFrame.h"

namespace TamrelCli {

namespace {

using TamrelHost::Depth;
using TamrelHost::World;

void applyParams(TamrelHost::EffectInstance& instance, const RenderOptions& options)
{
    // Applied in the order given, so when a parameter is named twice the later value is set last.
    for (const auto& assignment : options.params) {
        std::string error;
        if (!instance.setParam(assignment.first, assignment.second, error))
            throw UsageError(error);
    }
}

// The longest side a file may have: it reaches the plug-in reduced by the
// downsample factor.
int largestFileSide(const RenderOptions& options)
{
    // Multiplied as long long, because the limit times a factor of up to 64 might not fit an int;
    // the cap then makes the cast back valid.
    const long long side = static_cast<long long>(TamrelHost::largestFrameSide()) * options.downsample;
    return static_cast<int>(std::min<long long>(side, INT32_MAX));
}

// Throws, naming the picture, when it is too large a frame for the plug-ins.
void checkRenderedSize(const std::string& what, int width, int height, const RenderOptions& options)
{
    // The division rounds up, so a partial last block counts as a whole pixel: a width of 1921 at
    // factor 2 is checked as (1921 + 1) / 2 = 961.
    const int n = options.downsample;
    TamrelHost::checkFrameSize(n > 1 ? what + " at --downsample " + std::to_string(n) : what, (width + n - 1) / n,
                               (height + n - 1) / n, TamrelHost::largestFrameSide());
}

void applyLayers(TamrelHost::EffectInstance& instance, const RenderOptions& options)
{
    for (const auto& assignment : options.layers) {
        std::string error;
        const int index = instance.findParam(assignment.first, error);
        if (index < 0)
            throw UsageError(error);
        const auto& record = instance.params()[static_cast<size_t>(index)];
        // Parameter 0 is the effect's own input layer, so it is refused here although it is a
        // layer; -i sets it.
        if (index == 0 || record.def.param_type != PF_Param_LAYER)
            throw UsageError("--layer sets layer parameters; \"" + assignment.first
                             + "\" is not one (use -p for other parameters, -i for the input)");
        TamrelHost::LayerChoice choice;
        // The two keywords are compared before the value is taken as a file name, so a file really
        // called "self" has to be given as "./self".
        if (assignment.second == "self") {
            choice.kind = TamrelHost::LayerChoice::Self;
        } else if (assignment.second == "none") {
            choice.kind = TamrelHost::LayerChoice::None;
        } else if (assignment.second.empty()) {
            throw UsageError("--layer takes NAME=FILE, NAME=self or NAME=none");
        } else {
            const std::string layer = "layer \"" + record.name() + "\"";
            World image;
            try {
                // A read error knows nothing of the layer, so it is caught and thrown again with
                // the layer's name in front; with several --layer options the user can tell which
                // one failed.
                image = TamrelHost::readPng(assignment.second, options.depth, options.padding, largestFileSide(options));
            } catch (const TamrelHost::HostError& error) {
                throw TamrelHost::HostError(layer + ": " + error.what());
            }
            checkRenderedSize(layer, image.width(), image.height(), options);
            choice.kind = TamrelHost::LayerChoice::Image;
            // Only the reduced copy goes into the choice; the full-size picture is released at the
            // end of this branch.
            choice.image = std::make_shared<World>(TamrelHost::allocatingAs(
                "the world of " + layer, [&] { return image.downsampled(options.downsample, options.padding); }));
            choice.source = assignment.second;
        }
        instance.setLayer(index, choice);
    }
}

// A host hands deeper worlds only to a plug-in that declares it can take
// them; the others would refuse the frame.
void checkDepth(const std::string& deliverable, const PF_OutData& out, Depth depth)
{
    // Deep and float colour are separate flags in separate fields, and each is tested only for its
    // own depth; 8-bit passes without a test. A plug-in with deep but no float colour that is
    // asked for 32 gets "use --depth 8 or 16".
    if (depth == Depth::Sixteen && !(out.out_flags & PF_OutFlag_DEEP_COLOR_AWARE))
        throw UsageError(deliverable + " renders 8-bit worlds only (it does not declare deep colour); use --depth 8");
    if (depth == Depth::Float && !(out.out_flags2 & PF_OutFlag2_FLOAT_COLOR_AWARE))
        throw UsageError(deliverable + " does not declare float colour; use --depth 8"
                         + std::string((out.out_flags & PF_OutFlag_DEEP_COLOR_AWARE) ? " or 16" : ""));
}

} // namespace

World loadFullInput(const RenderOptions& options)
{
    // The sample frame is checked before it is made, a file from its header.
    if (options.input.empty()) {
        checkRenderedSize("the frame", options.width, options.height, options);
        return TamrelHost::allocatingAs("the sample frame", [&] {
            return TamrelHost::makeSampleFrame(options.width, options.height, options.depth, options.padding);
        });
    }
    World input = TamrelHost::readPng(options.input, options.depth, options.padding, largestFileSide(options));
    checkRenderedSize("input " + options.input, input.width(), input.height(), options);
    return input;
}

FrameWorlds configureSession(PluginSession& session, const RenderOptions& options, const World& full)
{
    // The order matters. The colour flags that checkDepth reads are declared during GLOBAL_SETUP,
    // and parameters can be found by name only after PARAMS_SETUP has added them. If a step after
    // setUp throws, the session's destructor still sends the set-down.
    TamrelHost::EffectInstance& instance = session.instance();
    session.setUp();
    checkDepth(session.deliverable(), instance.outData(), options.depth);
    session.setUpParams();
    applyParams(instance, options);
    applyLayers(instance, options);

    instance.setTime(options.time);
    instance.setDownsample(options.downsample);
    // The layer size stays that of the full picture while the worlds shrink: 1920x1080 at
    // --downsample 2 sets 1920x1080 here and renders worlds half as large.
    instance.setLayerSize(full.width(), full.height());
    World input = TamrelHost::allocatingAs("the input world",
                                           [&] { return full.downsampled(options.downsample, options.padding); });
    // Sized from the reduced input, not from the options, so the two worlds match whether the
    // picture came from a file or was made.
    World output = TamrelHost::allocatingAs(
        "the output world", [&] { return World(input.width(), input.height(), options.depth, options.padding); });
    return FrameWorlds{std::move(input), std::move(output)};
}

} // namespace TamrelCli
