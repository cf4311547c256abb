#pragma once
// What the tests do to an effect instance in the stand-in host: parameter
// values set straight into the host's records, values from the user's text,
// layers, and frames rendered through the instance.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "TamrelHost/TamrelHost.h"
#include "support/WorldPixels.h"

namespace TamrelTest {

class InstanceControls {
public:
    // Rendered frames get rows padded by `outputPadding` bytes.
    explicit InstanceControls(int outputPadding) : mOutputPadding(outputPadding) {}
    virtual ~InstanceControls() = default;

    virtual TamrelHost::EffectInstance& effect() = 0;

    // Raw host values, unchecked, so values outside the ranges reach the
    // plug-in as a damaged project would hand them.
    void setFloat(int index, double value) { valueOf(index).u.fs_d.value = value; }
    void setSlider(int index, A_long value) { valueOf(index).u.sd.value = value; }
    void setPopup(int index, A_long oneBased) { valueOf(index).u.pd.value = oneBased; }
    void setCheckbox(int index, bool on) { valueOf(index).u.bd.value = on ? 1 : 0; }
    void setAngle(int index, double degrees) { valueOf(index).u.ad.value = Fixed(degrees); }
    void setPercent(int index, double percent) { valueOf(index).u.fd.value = Fixed(percent); }
    void setColor(int index, A_u_char r, A_u_char g, A_u_char b) { valueOf(index).u.cd.value = PF_Pixel{255, r, g, b}; }
    // A straight colour in 0..1, alpha included, rounded to 8 bits.
    void setColor(int index, const Rgba& colour) { valueOf(index).u.cd.value = Pixel8Of(colour); }
    // A point in pixels at full resolution, no longer following its default.
    void setPoint(int index, double x, double y)
    {
        TamrelHost::ParamRecord& point = effect().param(index);
        point.value.u.td.x_value = Fixed(x);
        point.value.u.td.y_value = Fixed(y);
        point.pointFollowsDefault = false;
    }
    // A layer parameter showing `image`, or no layer when it is null.
    void setLayer(int index, std::shared_ptr<TamrelHost::World> image, const std::string& source = "test image")
    {
        TamrelHost::LayerChoice choice;
        if (image) {
            choice.kind = TamrelHost::LayerChoice::Image;
            choice.image = std::move(image);
            choice.source = source;
        }
        effect().setLayer(index, choice);
    }

    // A value from the user's text, by name, "Group/Name" or "#index".
    void set(const std::string& key, const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(effect().setParam(key, text, error)) << key << ": " << error;
    }
    void set(int index, const std::string& text) { set("#" + std::to_string(index), text); }

    // Every parameter back at its default.
    void resetToDefaults()
    {
        for (int i = 1; i < int(effect().params().size()); ++i)
            TamrelHost::resetToDefault(effect().param(i));
    }

    // One frame through the road the plug-in declared (RENDER, or the smart
    // pre-render and render), into a world of the input's size and depth.
    TamrelHost::World render(TamrelHost::World& input, PF_Err expected = PF_Err_NONE)
    {
        TamrelHost::World output(input.width(), input.height(), input.depth(), mOutputPadding);
        EXPECT_EQ(effect().renderFrame(input, output), expected);
        return output;
    }

    // One frame as render() draws it, but from another host thread, which
    // brings a GL context of its own.
    PF_Err renderFrameOnAnotherThread(TamrelHost::World& input, TamrelHost::World& output)
    {
        PF_Err err = PF_Err_INTERNAL_STRUCT_DAMAGED;
        std::thread other([&] { err = effect().renderFrame(input, output); });
        other.join();
        return err;
    }

protected:
    static PF_Fixed Fixed(double v) { return PF_Fixed(std::lround(v * 65536.0)); }

private:
    PF_ParamDef& valueOf(int index) { return effect().param(index).value; }

    int mOutputPadding;
};

} // namespace TamrelTest
