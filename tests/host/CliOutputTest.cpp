// tamrel-host render -o where the path leads: through links to their
// target, into a pipe (whose reader may leave early) and into a device.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "FifoReader.h"
#include "HostTestSupport.h"
#include "ToolRun.h"
#include "TamrelHost/PngIO.h"

namespace {

using HostTest::runTool;
using HostTest::ToolRun;

const std::string kFake = "'" + HostTest::fakeEffectPath() + "'";

} // namespace

// -o names a link: the file it leads to is written and the link stays.
TEST(CliOutput, RenderWritesThroughLinksToTheirTarget)
{
    HostTest::TempDir dir;
    const TamrelHost::World picture = HostTest::noiseWorld(24, 16);
    TamrelHost::writePng(dir.file("noise.png"), picture);
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    // A chain whose second link counts from its own folder, and a link to
    // a file not made yet.
    ASSERT_EQ(symlink("sub/chain.png", dir.file("out.png").c_str()), 0);
    ASSERT_EQ(symlink("../final.png", dir.file("sub/chain.png").c_str()), 0);
    ASSERT_EQ(symlink("sub/made.png", dir.file("new.png").c_str()), 0);
    struct Case { const char* output; const char* target; };
    const Case cases[] = {{"out.png", "final.png"}, {"new.png", "sub/made.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        ToolRun run = runTool(dir, "render " + kFake + " -i noise.png -o " + c.output);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, std::string(c.output) + "\n");
        EXPECT_EQ(HostTest::differingPixels(TamrelHost::readPng(dir.file(c.target), TamrelHost::Depth::Eight), picture),
                  0);
    }
    for (const char* link : {"out.png", "sub/chain.png", "new.png"}) {
        struct stat info {};
        EXPECT_TRUE(lstat(dir.file(link).c_str(), &info) == 0 && S_ISLNK(info.st_mode)) << link;
    }
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"final.png", "new.png", "noise.png", "out.png", "sub",
                                                    "sub/chain.png", "sub/made.png"}));
}

TEST(CliOutput, RenderWritesIntoAPipe)
{
    HostTest::TempDir dir;
    // Larger than a pipe holds, so the tool waits for the reader.
    const TamrelHost::World picture = HostTest::noiseWorld(200, 150);
    TamrelHost::writePng(dir.file("noise.png"), picture);
    ASSERT_EQ(mkfifo(dir.file("out.fifo").c_str(), 0644), 0);
    std::string received;
    {
        HostTest::FifoReader reader(dir.file("out.fifo"));
        ASSERT_TRUE(reader.opened());
        ToolRun run = runTool(dir, "render " + kFake + " -i noise.png -o out.fifo");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "out.fifo\n");
        received = reader.finish();
    }
    std::ofstream(dir.file("received.png"), std::ios::binary) << received;
    EXPECT_EQ(HostTest::differingPixels(TamrelHost::readPng(dir.file("received.png"), TamrelHost::Depth::Eight),
                                        picture),
              0);

    // A reader that goes away early: a one-line error, not a silent death
    // by SIGPIPE.
    {
        HostTest::FifoReader reader(dir.file("out.fifo"), 1);
        ASSERT_TRUE(reader.opened());
        ToolRun run = runTool(dir, "render " + kFake + " -i noise.png -o out.fifo");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("tamrel-host: cannot write out.fifo: " + std::string(std::strerror(EPIPE)) + "\n"),
                  std::string::npos)
            << run.err;
    }
    struct stat info {};
    EXPECT_TRUE(lstat(dir.file("out.fifo").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"noise.png", "out.fifo", "received.png"}));
}

TEST(CliOutput, RenderWritesIntoADeviceThatStaysOne)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making device nodes takes root";
    HostTest::TempDir dir;
    // The kernel's null device takes everything; its full device refuses.
    struct Case { const char* name; unsigned major, minor; int exitCode; std::string error; };
    const Case cases[] = {
        {"null", 1, 3, 0, ""},
        {"full", 1, 7, 1, "tamrel-host: cannot write full: " + std::string(std::strerror(ENOSPC)) + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (mknod(dir.file(c.name).c_str(), S_IFCHR | 0666, makedev(c.major, c.minor)) != 0)
            GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
        ToolRun run = runTool(dir, "render " + kFake + " --size 16x8 -o " + c.name);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (!c.error.empty()) {
            EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        }
        struct stat info {};
        ASSERT_EQ(lstat(dir.file(c.name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        EXPECT_EQ(info.st_rdev, makedev(c.major, c.minor));
    }
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"full", "null"}));
}
