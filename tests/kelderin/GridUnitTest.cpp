// The pattern grid without GL: where the cells go and in which order, how
// the counts are kept, the sweep's start point and corners per quadrant, and
// the show/hide rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "FinalRender.h"
#include "GridVisibility.h"
#include "LineTransitionCorner.h"

using namespace Tamrel::UnitTest;

namespace {

typedef FinalRender::RectData RectData;
typedef FinalRender::GridLayout GridLayout;

struct Cell {
    float x, y, w, h;
    int column, row;
};

Cell CellOf(const RectData& rect)
{
    const float* v = rect.vertices[0];
    return {v[0], v[1], rect.vertices[2][0] - v[0], rect.vertices[2][1] - v[1], int(v[2]), int(v[3])};
}

const Cell* Find(const std::vector<RectData>& list, int column, int row, std::vector<Cell>& cells)
{
    cells.clear();
    for (const RectData& r : list)
        cells.push_back(CellOf(r));
    for (const Cell& c : cells)
        if (c.column == column && c.row == row)
            return &c;
    return nullptr;
}

std::vector<RectData> Layout(const GridLayout& layout, double width, double height)
{
    std::vector<RectData> list;
    FinalRender::LayoutGrid(list, layout, Vec2(width, height));
    return list;
}

TEST(GridLayoutTest, TenByTenCellsOfAThousandByFiveHundredFrame)
{
    GridLayout layout;
    const std::vector<RectData> list = Layout(layout, 1000, 500);
    ASSERT_EQ(list.size(), 100u);
    for (const RectData& rect : list) {
        const Cell c = CellOf(rect);
        EXPECT_FLOAT_EQ(c.x, c.column * 100.0f);
        EXPECT_FLOAT_EQ(c.y, c.row * 50.0f);
        EXPECT_FLOAT_EQ(c.w, 100.0f);
        EXPECT_FLOAT_EQ(c.h, 50.0f);
        // Two triangles over the cell, every vertex with the cell's grid
        // index and origin.
        const float x = c.x, y = c.y, r = c.x + 100, b = c.y + 50;
        const float corners[6][2] = {{x, y}, {x, b}, {r, b}, {r, b}, {r, y}, {x, y}};
        for (int v = 0; v < 6; ++v) {
            EXPECT_FLOAT_EQ(rect.vertices[v][0], corners[v][0]);
            EXPECT_FLOAT_EQ(rect.vertices[v][1], corners[v][1]);
            EXPECT_EQ(rect.vertices[v][2], float(c.column));
            EXPECT_EQ(rect.vertices[v][3], float(c.row));
            EXPECT_EQ(rect.vertices[v][4], x);
            EXPECT_EQ(rect.vertices[v][5], y);
        }
    }
}

TEST(GridLayoutTest, TheSideNamedOnTopIsDrawnLast)
{
    const struct {
        int overlapX, overlapY;
        std::vector<std::pair<int, int>> order;   // (column, row) in drawing order
    } cases[] = {
        {1, 1, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},   // Right On Top, Bottom On Top
        {1, 0, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}}},   // Right On Top, Top On Top
        {0, 1, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}}},   // Left On Top, Bottom On Top
        {0, 0, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}, {0, 0}}},   // Left On Top, Top On Top
    };
    for (const auto& c : cases) {
        GridLayout layout;
        layout.columns = 3;
        layout.rows = 2;
        layout.overlapX = c.overlapX;
        layout.overlapY = c.overlapY;
        const std::vector<RectData> list = Layout(layout, 300, 200);
        ASSERT_EQ(list.size(), c.order.size());
        for (size_t i = 0; i < list.size(); ++i) {
            const Cell cell = CellOf(list[i]);
            EXPECT_EQ(std::make_pair(cell.column, cell.row), c.order[i])
                << "overlap " << c.overlapX << ", " << c.overlapY << " position " << i;
        }
    }
}

TEST(GridLayoutTest, StaggerMovesOddRowsOrColumnsAndWrapsWhatLeavesTheFrame)
{
    std::vector<Cell> cells;
    GridLayout byRow;
    byRow.offset = 30;
    std::vector<RectData> list = Layout(byRow, 1000, 500);
    EXPECT_FLOAT_EQ(Find(list, 0, 0, cells)->x, 0.0f);
    EXPECT_FLOAT_EQ(Find(list, 0, 1, cells)->x, 30.0f);
    EXPECT_FLOAT_EQ(Find(list, 9, 1, cells)->x, 930.0f) << "overhanging the bound is not wrapped";
    EXPECT_FLOAT_EQ(Find(list, 3, 2, cells)->x, 300.0f);
    EXPECT_FLOAT_EQ(Find(list, 3, 3, cells)->y, 150.0f);

    byRow.offset = 130;   // the last cell of odd rows starts past the right bound
    list = Layout(byRow, 1000, 500);
    EXPECT_FLOAT_EQ(Find(list, 9, 1, cells)->x, 30.0f);
    EXPECT_FLOAT_EQ(Find(list, 8, 1, cells)->x, 930.0f);

    byRow.offset = -150;  // the first cell of odd rows lies wholly left of the frame
    list = Layout(byRow, 1000, 500);
    EXPECT_FLOAT_EQ(Find(list, 0, 1, cells)->x, 850.0f);
    EXPECT_FLOAT_EQ(Find(list, 1, 1, cells)->x, -50.0f);

    GridLayout byColumn;
    byColumn.offsetMode = 1;
    byColumn.offset = 20;
    list = Layout(byColumn, 1000, 500);
    EXPECT_FLOAT_EQ(Find(list, 1, 0, cells)->y, 20.0f);
    EXPECT_FLOAT_EQ(Find(list, 2, 0, cells)->y, 0.0f);
    EXPECT_FLOAT_EQ(Find(list, 1, 0, cells)->x, 100.0f);
}

TEST(GridLayoutTest, SpacingWidensTheStepAndTheWrapBounds)
{
    std::vector<Cell> cells;
    GridLayout layout;
    layout.space = Vec2(10, 5);
    layout.offset = 1050;   // row 1: cell 0 at 1050, past the frame but inside the wider bound
    std::vector<RectData> list = Layout(layout, 1000, 500);
    EXPECT_FLOAT_EQ(Find(list, 3, 2, cells)->x, 330.0f);
    EXPECT_FLOAT_EQ(Find(list, 3, 2, cells)->y, 110.0f);
    EXPECT_FLOAT_EQ(Find(list, 0, 1, cells)->x, 1050.0f);
    EXPECT_FLOAT_EQ(Find(list, 1, 1, cells)->x, 1160.0f - 1100.0f);
}

TEST(GridLayoutTest, SpacingThatCancelsTheFrameGivesNoBrokenCells)
{
    // Grid Space X of minus one cell: the horizontal bound is 0 and nothing
    // can wrap in it; every corner stays a finite number.
    GridLayout layout;
    layout.space = Vec2(-100, 0);
    layout.offset = -500;
    const std::vector<RectData> list = Layout(layout, 1000, 500);
    ASSERT_EQ(list.size(), 100u);
    for (const RectData& rect : list)
        for (int v = 0; v < 6; ++v)
            for (int f = 0; f < 6; ++f)
                EXPECT_TRUE(std::isfinite(rect.vertices[v][f]));
}

TEST(GridLayoutTest, CountsAreKeptToTheParameterRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double in;
        int out;
    } cases[] = {{-5, 2}, {0, 2}, {1, 2}, {2, 2}, {2.4, 2}, {10, 10}, {79.6, 80}, {80, 80}, {1e12, 80}, {nan, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(FinalRender::ClampCount(c.in), c.out) << c.in;

    GridLayout huge;
    huge.columns = 100000;
    huge.rows = 100000;
    EXPECT_EQ(Layout(huge, 640, 360).size(), 80u * 80u);
    GridLayout none;
    none.columns = 0;
    EXPECT_TRUE(Layout(none, 640, 360).empty());
}

TEST(LineTransitionCornerTest, StartPointAndCornersPerQuadrant)
{
    const double W = 640, H = 360;
    const struct {
        float angle;
        Vec2 start;
        Vec4 corners;
    } cases[] = {
        {0.0f, {0, 0}, {0, 0, W, H}},       {45.0f, {0, 0}, {0, 0, W, H}},     {89.99f, {0, 0}, {0, 0, W, H}},
        {90.0f, {W, 0}, {W, 0, 0, H}},      {135.5f, {W, 0}, {W, 0, 0, H}},    {180.0f, {W, H}, {0, 0, W, H}},
        {269.9f, {W, H}, {0, 0, W, H}},     {270.0f, {0, H}, {W, 0, 0, H}},    {359.99f, {0, H}, {W, 0, 0, H}},
    };
    for (const auto& c : cases) {
        LineTransitionCorners result;
        ASSERT_TRUE(LineTransitionCornerOf(c.angle, Vec2(W, H), result)) << c.angle;
        EXPECT_EQ(result.startPoint.x, c.start.x) << c.angle;
        EXPECT_EQ(result.startPoint.y, c.start.y) << c.angle;
        EXPECT_EQ(result.corners.x, c.corners.x) << c.angle;
        EXPECT_EQ(result.corners.y, c.corners.y) << c.angle;
        EXPECT_EQ(result.corners.z, c.corners.z) << c.angle;
        EXPECT_EQ(result.corners.w, c.corners.w) << c.angle;
    }
    for (float other : {-0.5f, 360.0f, 400.0f, std::numeric_limits<float>::quiet_NaN()}) {
        LineTransitionCorners untouched;
        untouched.startPoint = Vec2(7, 7);
        EXPECT_FALSE(LineTransitionCornerOf(other, Vec2(W, H), untouched)) << other;
        EXPECT_EQ(untouched.startPoint.x, 7);
    }
    // No shader: nothing to set, nothing to crash.
    CalculateLineTransitionCorner(nullptr, 10.0f, Vec2(W, H), "a", "b");
}

TEST(GridVisibilityRules, ContentAffectAndClip)
{
    for (int type = 1; type <= 11; ++type) {
        const GridVisibility::Changes c = GridVisibility::ContentChanges(type);
        EXPECT_EQ(c.indices, (std::vector<int>{5, 4}));
        EXPECT_EQ(c.visible, (std::vector<bool>{type == 11, type != 11})) << type;
    }
    EXPECT_EQ(GridVisibility::AffectChanges(1).indices, (std::vector<int>{11, 13, 14}));
    EXPECT_EQ(GridVisibility::AffectChanges(1).visible, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(GridVisibility::AffectChanges(2).visible, (std::vector<bool>{false, false, true}));
    for (int mode = 0; mode <= 5; ++mode)
        EXPECT_EQ(GridVisibility::ClipShown(mode), mode == 4) << mode;
}

} // namespace
