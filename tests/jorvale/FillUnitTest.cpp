// The fill's stop list and show/hide tables, without GL.
#include <gtest/gtest.h>

#include <vector>

#include "FillVisibility.h"
#include "FinalRender.h"

using namespace Tamrel::UnitTest;

namespace {

// Three distinct positions remain from four inserts, because the second colour at 0.7 replaces the
// first instead of adding a stop.
TEST(FillStops, LaterColourAtAPositionWinsAndTheListIsSorted)
{
    FinalRender render;
    render.insertColorRecord(0.7f, Color(1, 0, 0, 1));
    render.insertColorRecord(0.2f, Color(0, 1, 0, 0.5));
    render.insertColorRecord(0.7f, Color(0, 0, 1, 0.25));
    render.insertColorRecord(0.0f, Color(1, 1, 1, 1));
    EXPECT_EQ(render.stopCount(), 3u);

    std::vector<float> colors, positions;
    render.sortedStops(colors, positions);
    EXPECT_EQ(positions, (std::vector<float>{0.0f, 0.2f, 0.7f}));
    // Four floats per stop, in the order of the positions; the last four are the blue inserted
    // second at 0.7, so no red survives.
    EXPECT_EQ(colors, (std::vector<float>{1, 1, 1, 1, 0, 1, 0, 0.5f, 0, 0, 1, 0.25f}));
}

TEST(FillStops, StopAmountIsKeptToTwoToEleven)
{
    const struct {
        int hostValue;
        int stops;
    } cases[] = {{-3, 2}, {0, 2}, {1, 2}, {5, 6}, {10, 11}, {11, 11}, {1000, 11}};
    // A host value n stands for n + 1 stops, held to 2..11: 5 gives 6, while 11 would give 12 and
    // is cut to 11.
    for (const auto& c : cases)
        EXPECT_EQ(FillVisibility::StopCountOfValue(c.hostValue), c.stops) << c.hostValue;
}

TEST(FillVisibilityTables, GeometryOnlyForTheFourFillTypes)
{
    // 0 and 5 lie just outside the types 1..4; an empty list means no parameter is touched.
    EXPECT_TRUE(FillVisibility::GeometryChanges(0).indices.empty());
    EXPECT_TRUE(FillVisibility::GeometryChanges(5).indices.empty());
    const FillVisibility::Changes radial = FillVisibility::GeometryChanges(3);
    EXPECT_EQ(radial.indices, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 11}));
    EXPECT_EQ(radial.visible, (std::vector<bool>{false, false, false, true, true, true, true, false, true}));
}

TEST(FillVisibilityTables, StopGroupsShownUpToTheCount)
{
    const FillVisibility::Changes changes = FillVisibility::StopGroupChanges(3);
    ASSERT_EQ(changes.indices.size(), 55u);
    for (size_t i = 0; i < changes.indices.size(); ++i) {
        EXPECT_EQ(changes.indices[i], 12 + static_cast<int>(i));
        // Three groups of five make 15 shown entries, parameters 12 to 26; the other 40, up to 66,
        // are listed as hidden.
        EXPECT_EQ(changes.visible[i], i < 15) << i;
    }
}

} // namespace
