// tamrel-host render -o and panel -o where the path leads: through links to
// their target, into a pipe (whose reader may leave early) and into a
// device. What each must receive is the command's picture written to a
// plain file.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "DeviceNode.h"
#include "FifoReader.h"
#include "HostTestSupport.h"
#include "ToolRun.h"
#include "TamrelHost/PngIO.h"

namespace {

using HostTest::runTool;
using HostTest::ToolRun;
using TamrelHost::Depth;
using TamrelHost::readPng;

// A command that writes a picture to the path after its -o.
struct OutputCommand {
    const char* name;
    // The command up to -o, quoted for the shell.
    std::string (*line)();
    // Whether its picture is larger than a pipe holds, so that a reader
    // who leaves early is sure to break the pipe before it is written.
    bool outgrowsAPipe;
};

std::string renderLine() { return "render '" + HostTest::fakeEffectPath() + "' -i noise.png"; }
std::string panelLine() { return "panel '" + std::string(HOST_PROBE_DIR) + "/PanelProbe.so'"; }

std::ostream& operator<<(std::ostream& os, const OutputCommand& c) { return os << c.name; }

class CliOutput : public ::testing::TestWithParam<OutputCommand> {
protected:
    void SetUp() override
    {
        struct stat info {};
        if (stat((std::string(HOST_PROBE_DIR) + "/PanelProbe.so").c_str(), &info) != 0)
            GTEST_SKIP() << "PanelProbe.so is not built";
        // Larger than a pipe holds, so the tool waits for its reader.
        TamrelHost::writePng(dir.file("noise.png"), HostTest::noiseWorld(200, 150));
        ASSERT_EQ(run("plain.png").exitCode, 0);
        plain = readPng(dir.file("plain.png"), Depth::Eight);
    }

    ToolRun run(const std::string& output) { return runTool(dir, GetParam().line() + " -o " + output); }

    // The folder's entries: these, the render's input and plain.png.
    std::vector<std::string> treeWith(std::vector<std::string> names) const
    {
        names.push_back("noise.png");
        names.push_back("plain.png");
        std::sort(names.begin(), names.end());
        return names;
    }

    HostTest::TempDir dir;
    TamrelHost::World plain;
};

bool isA(const std::string& path, mode_t type)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
}

} // namespace

// -o names a link: the file it leads to is written and the link stays.
TEST_P(CliOutput, WritesThroughLinksToTheirTarget)
{
    // A chain whose second link counts from its own folder, and a link to
    // a file not made yet.
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("sub/chain.png", dir.file("out.png").c_str()), 0);
    ASSERT_EQ(symlink("../final.png", dir.file("sub/chain.png").c_str()), 0);
    ASSERT_EQ(symlink("sub/made.png", dir.file("new.png").c_str()), 0);
    struct Case { const char* output; const char* target; };
    const Case cases[] = {{"out.png", "final.png"}, {"new.png", "sub/made.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        ToolRun result = run(c.output);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, std::string(c.output) + "\n");
        EXPECT_EQ(HostTest::differingPixels(readPng(dir.file(c.target), Depth::Eight), plain), 0);
    }
    for (const char* link : {"out.png", "sub/chain.png", "new.png"})
        EXPECT_TRUE(isA(dir.file(link), S_IFLNK)) << link;
    EXPECT_EQ(dir.tree(), treeWith({"final.png", "new.png", "out.png", "sub", "sub/chain.png", "sub/made.png"}));
}

TEST_P(CliOutput, WritesIntoAPipe)
{
    ASSERT_EQ(mkfifo(dir.file("out.fifo").c_str(), 0644), 0);
    std::string received;
    {
        HostTest::FifoReader reader(dir.file("out.fifo"));
        ASSERT_TRUE(reader.opened());
        ToolRun result = run("out.fifo");
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "out.fifo\n");
        received = reader.finish();
    }
    std::ofstream(dir.file("received.png"), std::ios::binary) << received;
    EXPECT_EQ(HostTest::differingPixels(readPng(dir.file("received.png"), Depth::Eight), plain), 0);

    // A reader that goes away early: a one-line error, not a silent death
    // by SIGPIPE.
    if (GetParam().outgrowsAPipe) {
        ASSERT_GT(received.size(), HostTest::FifoReader::capacity() + 1);
        HostTest::FifoReader reader(dir.file("out.fifo"), 1);
        ASSERT_TRUE(reader.opened());
        ToolRun result = run("out.fifo");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("tamrel-host: cannot write out.fifo: " + std::string(std::strerror(EPIPE)) + "\n"),
                  std::string::npos)
            << result.err;
    }
    EXPECT_TRUE(isA(dir.file("out.fifo"), S_IFIFO));
    EXPECT_EQ(dir.tree(), treeWith({"out.fifo", "received.png"}));
}

// The tool sends plug-in output to standard error; a path that names its
// standard output still leads there, a file or a pipe, with the picture as
// the whole output.
TEST_P(CliOutput, WritesToTheToolsStandardOutput)
{
    const std::string plainBytes = HostTest::slurp(dir.file("plain.png"));
    struct Case { const char* output; const char* through; };
    const Case cases[] = {{"/dev/stdout", ""}, {"/dev/fd/1", ""}, {"/dev/stdout", "cat"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.output) + " | " + c.through);
        ToolRun result = runTool(dir, GetParam().line() + " -o " + c.output, "", c.through);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, plainBytes);
        EXPECT_EQ(result.err.find("PNG"), std::string::npos);
    }
    EXPECT_EQ(dir.tree(), treeWith({}));
}

TEST_P(CliOutput, WritesIntoADeviceThatStaysOne)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making device nodes takes root";
    // The kernel's null device takes everything; its full device refuses.
    struct Case { const char* name; unsigned major, minor; int exitCode; std::string error; };
    const Case cases[] = {
        {"null", 1, 3, 0, ""},
        {"full", 1, 7, 1, "tamrel-host: cannot write full: " + std::string(std::strerror(ENOSPC)) + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string unusable = HostTest::makeDeviceNode(dir.file(c.name), c.major, c.minor);
        if (!unusable.empty())
            GTEST_SKIP() << unusable;
        ToolRun result = run(c.name);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        if (!c.error.empty()) {
            EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
        }
        struct stat info {};
        ASSERT_EQ(lstat(dir.file(c.name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        EXPECT_EQ(info.st_rdev, makedev(c.major, c.minor));
    }
    EXPECT_EQ(dir.tree(), treeWith({"full", "null"}));
}

INSTANTIATE_TEST_SUITE_P(Commands, CliOutput,
                         ::testing::Values(OutputCommand{"render", renderLine, true},
                                           OutputCommand{"panel", panelLine, false}),
                         [](const ::testing::TestParamInfo<OutputCommand>& info) { return std::string(info.param.name); });
