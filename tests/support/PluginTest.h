#pragma once
// Test fixtures around a plug-in in the stand-in host: a fresh instance for
// every test, or one instance shared by the tests of a suite.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "TamrelHost/TamrelHost.h"
#include "support/InstanceControls.h"
#include "support/LoadedPlugin.h"

namespace TamrelTest {

// A new instance for every test, set up as the host sets one up and set
// down after the test.
class PluginTest : public ::testing::Test, public InstanceControls {
public:
    TamrelHost::EffectInstance& effect() override { return *mEffect; }

protected:
    PluginTest(std::string deliverable, int outputPadding)
        : InstanceControls(outputPadding), mDeliverable(std::move(deliverable))
    {
    }

    // The plug-in's library, for more instances of it.
    std::shared_ptr<TamrelHost::PluginLibrary> library() const { return SharedLibrary(mDeliverable); }

    void SetUp() override { start(); }
    void TearDown() override { stop(); }

    // A new instance set up (a new renderer in the plug-ins that make one
    // at global set-up); stop() sets it down.
    void start()
    {
        mEffect.reset(new TamrelHost::EffectInstance(library()));
        ASSERT_EQ(mEffect->globalSetup(), PF_Err_NONE);
        EXPECT_TRUE(mEffect->warnings().empty());
        ASSERT_EQ(mEffect->paramsSetup(), PF_Err_NONE);
    }
    void stop()
    {
        if (mEffect) {
            EXPECT_EQ(mEffect->globalSetdown(), PF_Err_NONE);
            mEffect.reset();
        }
    }

    std::unique_ptr<TamrelHost::EffectInstance> mEffect;

private:
    std::string mDeliverable;
};

// One instance of `Loaded` (a LoadedPlugin) for all the tests of a suite,
// as a host keeps the effect of a layer; every test starts from reset().
template <class Loaded>
class SharedPluginTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sPlugin = new Loaded(); }
    static void TearDownTestSuite()
    {
        delete sPlugin;
        sPlugin = nullptr;
    }
    void SetUp() override { plugin().reset(); }

    static Loaded& plugin() { return *sPlugin; }
    static TamrelHost::EffectInstance& effect() { return sPlugin->effect(); }
    static TamrelHost::World render(TamrelHost::World& input, PF_Err expected = PF_Err_NONE)
    {
        return sPlugin->render(input, expected);
    }

private:
    static Loaded* sPlugin;
};

template <class Loaded>
Loaded* SharedPluginTest<Loaded>::sPlugin = nullptr;

} // namespace TamrelTest
