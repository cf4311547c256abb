#include "FrameSetup.h"

#include <memory>

#include "TamrelHost/PngIO.h"
#include "TamrelHost/SampleFrame.h"

namespace TamrelCli {

namespace {

using TamrelHost::Depth;
using TamrelHost::World;

void applyParams(TamrelHost::EffectInstance& instance, const RenderOptions& options)
{
    for (const auto& assignment : options.params) {
        std::string error;
        if (!instance.setParam(assignment.first, assignment.second, error))
            throw UsageError(error);
    }
}

void applyLayers(TamrelHost::EffectInstance& instance, const RenderOptions& options)
{
    for (const auto& assignment : options.layers) {
        std::string error;
        const int index = instance.findParam(assignment.first, error);
        if (index < 0)
            throw UsageError(error);
        const auto& record = instance.params()[static_cast<size_t>(index)];
        if (index == 0 || record.def.param_type != PF_Param_LAYER)
            throw UsageError("--layer sets layer parameters; \"" + assignment.first
                             + "\" is not one (use -p for other parameters, -i for the input)");
        TamrelHost::LayerChoice choice;
        if (assignment.second == "self") {
            choice.kind = TamrelHost::LayerChoice::Self;
        } else if (assignment.second == "none") {
            choice.kind = TamrelHost::LayerChoice::None;
        } else if (assignment.second.empty()) {
            throw UsageError("--layer takes NAME=FILE, NAME=self or NAME=none");
        } else {
            World image = TamrelHost::readPng(assignment.second, options.depth, options.padding);
            choice.kind = TamrelHost::LayerChoice::Image;
            choice.image = std::make_shared<World>(image.downsampled(options.downsample, options.padding));
            choice.source = assignment.second;
        }
        instance.setLayer(index, choice);
    }
}

// A host hands deeper worlds only to a plug-in that declares it can take
// them; the others would refuse the frame.
void checkDepth(const std::string& deliverable, const PF_OutData& out, Depth depth)
{
    if (depth == Depth::Sixteen && !(out.out_flags & PF_OutFlag_DEEP_COLOR_AWARE))
        throw UsageError(deliverable + " renders 8-bit worlds only (it does not declare deep colour); use --depth 8");
    if (depth == Depth::Float && !(out.out_flags2 & PF_OutFlag2_FLOAT_COLOR_AWARE))
        throw UsageError(deliverable + " does not declare float colour; use --depth 8"
                         + std::string((out.out_flags & PF_OutFlag_DEEP_COLOR_AWARE) ? " or 16" : ""));
}

} // namespace

World loadFullInput(const RenderOptions& options)
{
    return options.input.empty()
               ? TamrelHost::makeSampleFrame(options.width, options.height, options.depth, options.padding)
               : TamrelHost::readPng(options.input, options.depth, options.padding);
}

FrameWorlds configureSession(PluginSession& session, const RenderOptions& options, const World& full)
{
    TamrelHost::EffectInstance& instance = session.instance();
    session.setUp();
    checkDepth(session.deliverable(), instance.outData(), options.depth);
    session.setUpParams();
    applyParams(instance, options);
    applyLayers(instance, options);

    instance.setTime(options.time);
    instance.setDownsample(options.downsample);
    instance.setLayerSize(full.width(), full.height());
    World input = full.downsampled(options.downsample, options.padding);
    World output(input.width(), input.height(), options.depth, options.padding);
    return FrameWorlds{std::move(input), std::move(output)};
}

} // namespace TamrelCli
