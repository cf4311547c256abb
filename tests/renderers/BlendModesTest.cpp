// The blend-mode library's names and texts.
#include <gtest/gtest.h>

#include "Renderers/BlendModes.h"

using namespace Tamrel::UnitTest;

// The list is indexed by the enumerators' values, so reordering the modes breaks it. All five
// texts are checked for their signature, and two are compared in full.
TEST(BlendModes, NamesAndDefinitionsMatch)
{
    const char* names[] = {"BlendMultiply", "BlendAdd", "BlendLighten", "BlendScreen", "BlendOverlay"};
    for (int i = 0; i < 5; ++i) {
        const BlendMode mode = BlendMode(i);
        EXPECT_EQ(BlendModes::GetBlendName(mode), names[i]);
        const std::string text = BlendModes::GetBlendDefineStr(mode);
        EXPECT_NE(text.find("vec3 " + std::string(names[i]) + "(vec3 base, vec3 blend)"), std::string::npos) << i;
        // Calling back() on an empty string is undefined, so the test must stop here first.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
    }
    EXPECT_EQ(BlendModes::GetBlendDefineStr(BlendModeMultiply),
              "vec3 BlendMultiply(vec3 base, vec3 blend){return base * blend; }\n");
    EXPECT_EQ(BlendModes::GetBlendDefineStr(BlendModeAdd),
              "vec3 BlendAdd(vec3 base, vec3 blend){return min(base + blend, vec3(1.0)); }\n");
}

TEST(BlendModes, UnknownModesHaveNoText)
{
    // These are the values just below and just past the valid range 0..4, and one far outside it.
    for (int i : {-1, 5, 100}) {
        EXPECT_EQ(BlendModes::GetBlendName(BlendMode(i)), "");
        EXPECT_EQ(BlendModes::GetBlendDefineStr(BlendMode(i)), "");
    }
}
