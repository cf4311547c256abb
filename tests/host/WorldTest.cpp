// Worlds: padded rows, flags, the pixel-format side table, conversions.
#include <gtest/gtest.h>

#include "TamrelHost/World.h"

using namespace TamrelHost;

TEST(World, RowsArePaddedByWholePixels)
{
    struct Case { Depth depth; int padding; int rowbytes; };
    const Case cases[] = {
        {Depth::Eight, 0, 40}, {Depth::Eight, 5, 48}, {Depth::Eight, 16, 56},
        {Depth::Sixteen, 8, 88}, {Depth::Sixteen, 9, 96}, {Depth::Float, 16, 176}, {Depth::Float, 1, 176},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.depth) * 1000 + c.padding);
        World world(10, 3, c.depth, c.padding);
        EXPECT_EQ(world.rowbytes(), c.rowbytes);
        EXPECT_EQ(world.layer()->rowbytes, c.rowbytes);
        EXPECT_EQ(world.layer()->width, 10);
        EXPECT_EQ(world.layer()->height, 3);
        // Pixel (x, y) lies at y * rowbytes + x * bytes per pixel.
        const char* base = reinterpret_cast<const char*>(world.layer()->data);
        EXPECT_EQ(reinterpret_cast<const char*>(world.row(2)) - base, 2 * c.rowbytes);
        EXPECT_EQ((world.layer()->world_flags & PF_WorldFlag_DEEP) != 0, c.depth == Depth::Sixteen);
    }
}

TEST(World, PixelFormatFollowsTheDataEvenInCopies)
{
    World eight(4, 4, Depth::Eight), deep(4, 4, Depth::Sixteen), floats(4, 4, Depth::Float);
    PF_PixelFormat format = 0;
    ASSERT_EQ(worldPixelFormat(eight.layer(), &format), PF_Err_NONE);
    EXPECT_EQ(format, PF_PixelFormat_ARGB32);
    worldPixelFormat(deep.layer(), &format);
    EXPECT_EQ(format, PF_PixelFormat_ARGB64);
    // A copy of the record, as a checked-out layer parameter holds.
    PF_LayerDef copy = *floats.layer();
    worldPixelFormat(&copy, &format);
    EXPECT_EQ(format, PF_PixelFormat_ARGB128);
    // Moving keeps the pixels and so the format.
    World moved = std::move(floats);
    worldPixelFormat(moved.layer(), &format);
    EXPECT_EQ(format, PF_PixelFormat_ARGB128);
    EXPECT_EQ(worldPixelFormat(nullptr, &format), PF_Err_BAD_CALLBACK_PARAM);
    // A world the host did not make: its DEEP flag decides.
    PF_LayerDef foreign{};
    foreign.world_flags = PF_WorldFlag_DEEP;
    worldPixelFormat(&foreign, &format);
    EXPECT_EQ(format, PF_PixelFormat_ARGB64);
}

TEST(World, EmptyWorldHasNoData)
{
    World empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.layer()->data, nullptr);
    EXPECT_EQ(empty.width(), 0);
    World zero(0, 5, Depth::Eight);
    EXPECT_EQ(zero.layer()->data, nullptr);
}

TEST(World, DepthConversionUsesTheHostRange)
{
    World eight(2, 1, Depth::Eight);
    *eight.pixel8(0, 0) = {255, 128, 0, 1};
    World deep = eight.convertedTo(Depth::Sixteen);
    EXPECT_EQ(deep.pixel16(0, 0)->alpha, 32768);
    EXPECT_EQ(deep.pixel16(0, 0)->red, 16448);   // round(128 / 255 * 32768)
    EXPECT_EQ(deep.pixel16(0, 0)->blue, 129);
    World floats = deep.convertedTo(Depth::Float);
    EXPECT_FLOAT_EQ(floats.pixelFloat(0, 0)->alpha, 1.0f);
    World back = floats.convertedTo(Depth::Eight);
    EXPECT_EQ(back.pixel8(0, 0)->red, 128);
    EXPECT_EQ(back.pixel8(0, 0)->blue, 1);
}

TEST(World, DownsampleAveragesBlocksAndKeepsEdges)
{
    World world(5, 2, Depth::Eight);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 2; ++y)
            *world.pixel8(x, y) = {255, A_u_char(x * 50), 0, 0};
    World half = world.downsampled(2);
    ASSERT_EQ(half.width(), 3);
    ASSERT_EQ(half.height(), 1);
    EXPECT_EQ(half.pixel8(0, 0)->red, 25);
    EXPECT_EQ(half.pixel8(1, 0)->red, 125);
    EXPECT_EQ(half.pixel8(2, 0)->red, 200);   // the last column alone
}

TEST(World, DownsampleAveragesPremultipliedColour)
{
    // A red / transparent-black checker: each block is half covered by red.
    // Also a block of two colours at different alphas, and one with no alpha.
    World world(6, 2, Depth::Eight);
    for (int y = 0; y < 2; ++y) {
        *world.pixel8(0, y) = (y == 0) ? PF_Pixel8{255, 255, 0, 0} : PF_Pixel8{0, 0, 0, 0};
        *world.pixel8(1, y) = (y == 0) ? PF_Pixel8{0, 0, 0, 0} : PF_Pixel8{255, 255, 0, 0};
        *world.pixel8(2, y) = {255, 0, 0, 255};
        *world.pixel8(3, y) = {85, 0, 255, 0};
        *world.pixel8(4, y) = {0, 200, 100, 50};
        *world.pixel8(5, y) = {0, 10, 20, A_u_char(30 + 40 * y)};
    }
    for (Depth depth : {Depth::Eight, Depth::Sixteen, Depth::Float}) {
        World half = world.convertedTo(depth).downsampled(2);
        ASSERT_EQ(half.width(), 3);
        const Rgba red = half.get(0, 0);
        EXPECT_NEAR(red.r, 1.0f, 0.002f);
        EXPECT_NEAR(red.g, 0.0f, 0.002f);
        EXPECT_NEAR(red.a, 128.0f / 255.0f, 0.003f);
        // Blue at alpha 1 and green at alpha 1/3: (0, 0.25, 0.75) straight.
        const Rgba mixed = half.get(1, 0);
        EXPECT_NEAR(mixed.g, 0.25f, 0.003f);
        EXPECT_NEAR(mixed.b, 0.75f, 0.003f);
        EXPECT_NEAR(mixed.a, (255.0f + 85.0f) / 2.0f / 255.0f, 0.003f);
        // No alpha in the block: the colours it holds, plainly averaged.
        const Rgba none = half.get(2, 0);
        EXPECT_EQ(none.a, 0.0f);
        EXPECT_NEAR(none.r, 105.0f / 255.0f, 0.003f);
        EXPECT_NEAR(none.g, 60.0f / 255.0f, 0.003f);
        EXPECT_NEAR(none.b, 50.0f / 255.0f, 0.003f);
    }
    const PF_Pixel8 checker = *world.downsampled(2).pixel8(0, 0);
    EXPECT_EQ(checker.red, 255);
    EXPECT_EQ(checker.alpha, 128);
}
