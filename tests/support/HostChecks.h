#pragma once
// Checks of what a plug-in took from the stand-in host and gave back.

#include <gtest/gtest.h>

#include "TamrelHost/TamrelHost.h"

namespace TamrelTest {

// Every effect, stream and suite the plug-in took is given back.
inline void ExpectBalanced(TamrelHost::EffectInstance& effect)
{
    EXPECT_EQ(effect.counters().effects.outstanding(), 0);
    EXPECT_EQ(effect.counters().streams.outstanding(), 0);
    EXPECT_EQ(effect.counters().outstandingSuites(), 0);
}

// Since the counters were reset, the render road took each of the GP
// suites it needs once and gave it back.
inline void ExpectRoadSuitesHeldOnce(TamrelHost::EffectInstance& effect)
{
    for (const TamrelHost::SuiteKey& key :
         {TamrelHost::SuiteKey{"GP PF Interface Suite", 1}, TamrelHost::SuiteKey{"GP Layer Suite", 11},
          TamrelHost::SuiteKey{"GP Item Suite", 10}}) {
        SCOPED_TRACE(key.first);
        EXPECT_EQ(effect.counters().suites[key].taken, 1);
        EXPECT_EQ(effect.counters().suites[key].outstanding(), 0);
    }
}

} // namespace TamrelTest
