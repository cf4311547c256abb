#pragma once
// What show/hide handlers leave in the stand-in host: the parameters shown
// as hidden (the HIDDEN stream flag) and the redraws asked for.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "TamrelHost/TamrelHost.h"
#include "support/HostChecks.h"
#include "support/PluginTest.h"

namespace TamrelTest {

// The parameters 1 .. count - 1 the host shows as hidden.
inline std::set<int> HiddenParams(TamrelHost::EffectInstance& effect, int count)
{
    std::set<int> hidden;
    for (int i = 1; i < count; ++i)
        if (effect.isHidden(i))
            hidden.insert(i);
    return hidden;
}

// The indices of the redraws asked for from call `first` on (the host keeps
// the whole history).
inline std::vector<int> AskedRedraws(const TamrelHost::EffectInstance& effect, size_t first = 0)
{
    std::vector<int> indices;
    const std::vector<TamrelHost::UpdateParamUICall>& calls = effect.updateParamUICalls();
    for (size_t i = first; i < calls.size(); ++i)
        indices.push_back(calls[i].index);
    return indices;
}

// One instance of `Loaded` with `NumParams` parameters (the input layer
// included) for a suite of show/hide tests; each test starts from the
// defaults, every parameter shown, with an empty call log.
template <class Loaded, int NumParams>
class ShowHideTest : public SharedPluginTest<Loaded> {
protected:
    void SetUp() override
    {
        SharedPluginTest<Loaded>::SetUp();
        this->effect().clearCallLog();
        mFirstCall = updateCalls();
    }

    std::set<int> hidden() { return HiddenParams(this->effect(), NumParams); }
    size_t updateCalls() const { return this->effect().updateParamUICalls().size(); }
    // The redraws asked for since the test began.
    std::vector<int> asked() const { return AskedRedraws(this->effect(), mFirstCall); }
    void expectBalanced() { ExpectBalanced(this->effect()); }

private:
    size_t mFirstCall = 0;
};

} // namespace TamrelTest
