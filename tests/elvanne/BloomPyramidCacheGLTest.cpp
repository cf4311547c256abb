// The bloom's cache of blur pyramids, one per frame size: a size seen again
// finds its pyramid, and the cache never holds more than its bound.
#include "FinalRender.h"
#include "renderers/GLTestSupport.h"

using Tamrel::UnitTest::FinalRender;
using Tamrel::UnitTest::GaussianBlurPyramid;

namespace {

class BloomPyramidCache : public RendererTests::GLTest {};

TEST_F(BloomPyramidCache, KeepsOnePyramidPerSizeUpToItsBound)
{
    const size_t bound = FinalRender::kMaxCachedPyramids;
    ASSERT_EQ(bound, 21u);
    FinalRender render;

    GaussianBlurPyramid* first = render.getPyramid(3, 3);
    ASSERT_NE(first, nullptr);
    for (size_t i = 1; i < bound; ++i) {
        GaussianBlurPyramid* pyramid = render.getPyramid(int(3 + i), 5);
        EXPECT_EQ(pyramid->width(), int(3 + i));
        EXPECT_EQ(pyramid->height(), 5);
        EXPECT_EQ(render.cachedPyramids(), i + 1);
        // A size already held is found, not made again.
        if (i == bound / 2) {
            EXPECT_EQ(render.getPyramid(3, 3), first);
            EXPECT_EQ(render.cachedPyramids(), i + 1);
        }
    }
    EXPECT_EQ(render.cachedPyramids(), bound);

    // The call after the cache is full empties it, even for a size it held,
    // and starts again with that size.
    GaussianBlurPyramid* after = render.getPyramid(3, 3);
    EXPECT_EQ(render.cachedPyramids(), 1u);
    EXPECT_EQ(after->width(), 3);
    EXPECT_EQ(after->height(), 3);

    // A long run of new sizes stays within the bound.
    for (int i = 0; i < 100; ++i) {
        render.getPyramid(5 + i % 37, 4 + i);
        ASSERT_LE(render.cachedPyramids(), bound) << "after " << i + 1 << " new sizes";
    }
}

} // namespace
