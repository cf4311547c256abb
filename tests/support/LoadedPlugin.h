#pragma once
// A built plug-in loaded in the stand-in host, and an instance of it set up
// as the host sets one up (global set-up, then the parameters) and set down
// when it goes.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "TamrelHost/TamrelHost.h"
#include "support/InstanceControls.h"

namespace TamrelTest {

inline std::string PluginPath(const std::string& deliverable)
{
    return std::string(TAMREL_PLUGIN_DIR) + "/" + deliverable + ".so";
}

// The library of a deliverable, opened once for the process: the host keeps
// a plug-in loaded once it has been, so its statics outlive any one
// instance anyway.
inline std::shared_ptr<TamrelHost::PluginLibrary> SharedLibrary(const std::string& deliverable)
{
    static std::map<std::string, std::shared_ptr<TamrelHost::PluginLibrary>> libraries;
    std::shared_ptr<TamrelHost::PluginLibrary>& library = libraries[deliverable];
    if (!library)
        library = TamrelHost::PluginLibrary::open(PluginPath(deliverable));
    return library;
}

class LoadedPlugin : public InstanceControls {
public:
    explicit LoadedPlugin(const std::string& deliverable, int outputPadding = 12)
        : LoadedPlugin(SharedLibrary(deliverable), outputPadding)
    {
    }
    explicit LoadedPlugin(std::shared_ptr<TamrelHost::PluginLibrary> library, int outputPadding = 12)
        : InstanceControls(outputPadding), mEffect(new TamrelHost::EffectInstance(std::move(library)))
    {
        EXPECT_EQ(mEffect->globalSetup(), PF_Err_NONE);
        EXPECT_TRUE(mEffect->warnings().empty());
        EXPECT_EQ(mEffect->paramsSetup(), PF_Err_NONE);
    }
    ~LoadedPlugin() override { EXPECT_EQ(mEffect->globalSetdown(), PF_Err_NONE); }
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    TamrelHost::EffectInstance& effect() override { return *mEffect; }

    // A fresh start for the next test on an instance that lives longer:
    // every parameter at its default and shown, nothing failing, full
    // resolution, the counters from zero.
    void reset()
    {
        resetToDefaults();
        for (int i = 1; i < int(mEffect->params().size()); ++i)
            mEffect->setHidden(i, false);
        mEffect->failures() = TamrelHost::FailureInjection();
        mEffect->setDownsample(1);
        mEffect->resetCounters();
    }

private:
    std::unique_ptr<TamrelHost::EffectInstance> mEffect;
};

} // namespace TamrelTest
