// The probe plug-in, when it is built, runs the whole road through the host.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "TamrelHost/EffectInstance.h"
#include "TamrelHost/SampleFrame.h"

using namespace TamrelHost;

TEST(ProbeSmoke, SetUpAboutParamsRenderSetDown)
{
    // Test plug-ins live in their own folder; look in the plug-in folder too.
    std::string path;
    for (const std::string& folder : {std::string(HOST_PROBE_DIR), std::string(TAMREL_PLUGIN_DIR)}) {
        struct stat info {};
        if (path.empty() && stat((folder + "/Probe.so").c_str(), &info) == 0)
            path = folder + "/Probe.so";
    }
    if (path.empty())
        GTEST_SKIP() << "Probe.so is not built";
    EffectInstance instance(PluginLibrary::open(path));
    const bool guarded = instance.keepHostContext(true);
    ASSERT_EQ(instance.globalSetup(), PF_Err_NONE);
    std::string about;
    EXPECT_EQ(instance.about(&about), PF_Err_NONE);
    EXPECT_FALSE(about.empty());
    ASSERT_EQ(instance.paramsSetup(), PF_Err_NONE);
    World input = makeSampleFrame(64, 36, Depth::Eight, 16);
    World output(64, 36, Depth::Eight, 16);
    EXPECT_EQ(instance.renderFrame(input, output), PF_Err_NONE);
    // The probe's renderer passes its input through: opaque pixels come
    // back within a level (semi-transparent ones lose precision to the
    // premultiplied 8-bit target).
    int worst = 0;
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 64; ++x) {
            const PF_Pixel8 a = *input.pixel8(x, y), b = *output.pixel8(x, y);
            if (a.alpha != 255)
                continue;
            worst = std::max({worst, std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue),
                              std::abs(a.alpha - b.alpha)});
        }
    }
    EXPECT_LE(worst, 1);
    EXPECT_EQ(instance.globalSetdown(), PF_Err_NONE);
    EXPECT_EQ(instance.counters().outstandingSuites(), 0);
    EXPECT_EQ(instance.counters().outstandingParams(), 0);
    if (guarded) {
        EXPECT_EQ(instance.hostContextLosses(), 0);
    }
}
