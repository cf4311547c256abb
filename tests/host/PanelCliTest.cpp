// tamrel-host panel: the custom panel of a plug-in drawn into a PNG, and a
// one-line error for a plug-in without one.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "ToolRun.h"
#include "TamrelHost/PngIO.h"

using namespace TamrelHost;

namespace {

using HostTest::ToolRun;

std::string Probe(const std::string& name)
{
    return "'" + std::string(HOST_PROBE_DIR) + "/" + name + ".so'";
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

} // namespace

TEST(PanelCli, DrawsThePanelOnTheHostsBackground)
{
    if (!Exists(std::string(HOST_PROBE_DIR) + "/PanelProbe.so"))
        GTEST_SKIP() << "PanelProbe.so is not built";
    HostTest::TempDir dir;
    ToolRun run = HostTest::runTool(dir, "panel " + Probe("PanelProbe") + " -o panel.png");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "panel.png\n");
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    // Only the picture is left: no temporary file beside it.
    EXPECT_EQ(dir.files(), std::vector<std::string>{"panel.png"});

    const World panel = readPng(dir.file("panel.png"), Depth::Eight);
    ASSERT_EQ(panel.width(), 200);
    ASSERT_EQ(panel.height(), 50);
    // The host's default panel colour (0x4848 of 0xFFFF per channel) where
    // nothing is drawn: the right-hand corners, beyond the text's width.
    const int grey = 0x48;
    for (const PF_Point corner : {PF_Point{199, 0}, PF_Point{199, 49}, PF_Point{0, 49}}) {
        const PF_Pixel8 p = *panel.pixel8(corner.x, corner.y);
        EXPECT_NEAR(p.red, grey, 1);
        EXPECT_NEAR(p.green, grey, 1);
        EXPECT_NEAR(p.blue, grey, 1);
        EXPECT_EQ(p.alpha, 255);
    }
    // The mark (left, within 111 x 41) and the text (from x = 120) show in
    // the accent colour (0.435, 0.286, 0.87): blue above red above green.
    auto accentPixels = [&panel](int left, int right) {
        int count = 0;
        for (int y = 0; y < panel.height(); ++y)
            for (int x = left; x < right; ++x) {
                const PF_Pixel8 p = *panel.pixel8(x, y);
                count += p.blue > p.red + 20 && p.red > p.green + 10;
            }
        return count;
    };
    EXPECT_GT(accentPixels(0, 111), 111 * 41 / 20);
    EXPECT_GT(accentPixels(120, 200), 20);
    EXPECT_EQ(accentPixels(111, 120), 0);
}

TEST(PanelCli, WithoutAnOutputTheNameIsTheDeliverables)
{
    if (!Exists(std::string(HOST_PROBE_DIR) + "/PanelProbe.so"))
        GTEST_SKIP() << "PanelProbe.so is not built";
    HostTest::TempDir dir;
    ToolRun run = HostTest::runTool(dir, "panel " + Probe("PanelProbe"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "PanelProbe-panel.png\n");
    EXPECT_TRUE(Exists(dir.file("PanelProbe-panel.png")));
}

TEST(PanelCli, APlugInWithoutAPanelIsAOneLineError)
{
    if (!Exists(std::string(HOST_PROBE_DIR) + "/Probe.so"))
        GTEST_SKIP() << "Probe.so is not built";
    HostTest::TempDir dir;
    ToolRun run = HostTest::runTool(dir, "panel " + Probe("Probe") + " -o panel.png");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    int own = 0;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("tamrel-host: ", 0) == 0) {
            ++own;
            EXPECT_NE(line.find("Probe has no custom panel"), std::string::npos) << line;
        }
    EXPECT_EQ(own, 1) << run.err;
    EXPECT_TRUE(dir.files().empty());

    ToolRun usage = HostTest::runTool(dir, "panel " + Probe("PanelProbe") + " --size 3x3");
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("--size"), std::string::npos) << usage.err;
}
