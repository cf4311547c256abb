#pragma once
// An instance set to an at-work row (support/AtWorkSettings.h): the row's
// time, parameters and layers, at 1/factor of the resolution as a host
// renders a preview, its layer pictures reduced alike. The caller sets the
// layer size of the frame it renders.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TamrelHost/SampleLayers.h"
#include "support/AtWorkSettings.h"
#include "support/LoadedPlugin.h"

namespace TamrelTest {

inline void ApplyAtWork(LoadedPlugin& plugin, const AtWork& row, int factor)
{
    plugin.effect().setTime(row.time);
    plugin.effect().setDownsample(factor);
    for (const auto& param : row.params)
        plugin.set(param.first, param.second);
    for (const auto& layer : row.layers) {
        std::string error;
        const int index = plugin.effect().findParam(layer.first, error);
        ASSERT_GT(index, 0) << error;
        if (layer.second == "self") {
            plugin.effect().setLayer(index, TamrelHost::LayerChoice{TamrelHost::LayerChoice::Self, nullptr, "self"});
        } else if (layer.second == "none") {
            plugin.setLayer(index, nullptr);
        } else {
            plugin.setLayer(index,
                            std::make_shared<TamrelHost::World>(
                                TamrelHost::makeSampleLayer(layer.second).downsampled(factor)),
                            layer.second);
        }
    }
}

} // namespace TamrelTest
