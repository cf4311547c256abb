// Every plug-in, at work, renders a run of frame sizes through one instance
// exactly as a fresh process renders each of them: nothing made for one
// frame's size (a mesh, a target, a kernel) is drawn into another. A host
// does this all the time: two layers of different sizes, a
// pre-composition, a new comp size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "TamrelHost/SampleFrame.h"
#include "TamrelHost/SampleLayers.h"
#include "support/AtWorkInstance.h"
#include "support/AtWorkSettings.h"
#include "support/FreshLibrary.h"
#include "support/LoadedPlugin.h"

using namespace TamrelHost;
using TamrelTest::AtWork;

namespace {

struct FrameSize {
    int width, height;
};

// Up to a large frame, back, and down to an odd size no earlier frame had.
const FrameSize kSequence[] = {{640, 360}, {1920, 1080}, {640, 360}, {333, 187}};

std::vector<AtWork> Rows()
{
    static const std::vector<AtWork> rows =
        TamrelTest::ReadAtWorkSettings(std::string(TAMREL_SOURCE_DIR) + "/scripts/at-work-settings.txt");
    return rows;
}

// The row's input at a size: the built-in sample frame, or the picture the
// row names repeated across the frame.
World InputOf(const AtWork& row, const FrameSize& size)
{
    if (row.input.empty())
        return makeSampleFrame(size.width, size.height, Depth::Eight);
    const World picture = makeSampleLayer(row.input);
    World tiled(size.width, size.height, Depth::Eight);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            *tiled.pixel8(x, y) = *picture.pixel8(x % picture.width(), y % picture.height());
    return tiled;
}

// One frame of `size` through the instance, the layer sized alike.
World RenderAt(TamrelTest::LoadedPlugin& plugin, const AtWork& row, const FrameSize& size)
{
    World input = InputOf(row, size);
    plugin.effect().setLayerSize(size.width, size.height);
    return plugin.render(input);
}

// Empty when the two 8-bit pictures are the same; otherwise how many pixels
// differ, by how much at most, and the first of them.
std::string Differences(const World& got, const World& want)
{
    if (got.width() != want.width() || got.height() != want.height())
        return "sizes differ";
    int pixels = 0, largest = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const PF_Pixel8& a = *got.pixel8(x, y);
            const PF_Pixel8& b = *want.pixel8(x, y);
            const int d = std::max({std::abs(a.alpha - b.alpha), std::abs(a.red - b.red),
                                    std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
            if (d == 0)
                continue;
            if (pixels++ == 0) {
                firstX = x;
                firstY = y;
            }
            largest = std::max(largest, d);
        }
    if (pixels == 0)
        return "";
    std::ostringstream text;
    text << pixels << " pixels differ, by up to " << largest << " levels; the first at (" << firstX << ", "
         << firstY << ")";
    return text.str();
}

} // namespace

namespace TamrelTest {
void PrintTo(const AtWork& row, std::ostream* os) { *os << row.plugin; }
} // namespace TamrelTest

namespace {

class FrameSizeSequence : public ::testing::TestWithParam<AtWork> {};

TEST_P(FrameSizeSequence, RendersEachSizeAsAFreshProcess)
{
    const AtWork& row = GetParam();
    ASSERT_TRUE(row.problem.empty()) << row.plugin << ": " << row.problem;

    std::vector<World> frames;
    {
        TamrelTest::LoadedPlugin plugin(row.plugin);
        TamrelTest::ApplyAtWork(plugin, row, 1);
        for (const FrameSize& size : kSequence)
            frames.push_back(RenderAt(plugin, row, size));
    }
    // The last size from a library loaded afresh: statics no frame touched.
    TamrelTest::LoadedPlugin fresh(TamrelTest::FreshLibrary(row.plugin));
    TamrelTest::ApplyAtWork(fresh, row, 1);
    const World freshLast = RenderAt(fresh, row, kSequence[3]);

    EXPECT_EQ(Differences(frames[2], frames[0]), "") << row.plugin << ": 640x360 again after 1920x1080";
    EXPECT_EQ(Differences(frames[3], freshLast), "") << row.plugin << ": 333x187 after the others";
}

INSTANTIATE_TEST_SUITE_P(AllPlugIns, FrameSizeSequence, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<AtWork>& info) { return info.param.plugin; });

} // namespace
