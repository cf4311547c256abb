// Where writePng puts a picture: through symbolic links to the file they
// name, into pipes and devices as they are, and nothing but the old file
// when a write fails.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "DeviceNode.h"
#include "FifoReader.h"
#include "HostTestSupport.h"
#include "TamrelHost/HostError.h"
#include "TamrelHost/PngIO.h"

using namespace TamrelHost;

// Checking a pipe before a render does not open it: a writer that came and
// went would look to its reader like the whole picture, an empty one.
TEST(PngOutput, CheckingAPipeDoesNotOpenIt)
{
    HostTest::TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0644), 0);
    const int reader = open(dir.file("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_NO_THROW(checkPngWritable(dir.file("pipe")));
    pollfd wait = {reader, POLLIN, 0};
    EXPECT_EQ(poll(&wait, 1, 0), 0) << "events " << wait.revents;
    close(reader);
}

TEST(PngOutput, LinksAreFollowedToTheFileTheyName)
{
    struct Link { const char* path; const char* text; bool absolute; };
    struct Case { const char* what; std::vector<Link> links; const char* target; bool targetExists; };
    const Case cases[] = {
        {"relative", {{"rel.png", "rel-target.png", false}}, "rel-target.png", true},
        {"absolute", {{"abs.png", "sub/abs-target.png", true}}, "sub/abs-target.png", true},
        {"relative to the link's folder", {{"sub/up.png", "../up-target.png", false}}, "up-target.png", true},
        {"chain", {{"chain.png", "sub/chain-2.png", false}, {"sub/chain-2.png", "chain-3.png", false}},
         "sub/chain-3.png", true},
        {"dangling", {{"dangling.png", "sub/made.png", false}}, "sub/made.png", false},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostTest::TempDir dir;
        ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
        if (c.targetExists)
            std::ofstream(dir.file(c.target)) << "the old picture";
        const auto inode = [&](const std::string& path) {
            struct stat info {};
            return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
        };
        const ino_t before = inode(dir.file(c.target));
        std::vector<std::string> expected = {"sub", c.target};
        for (const Link& link : c.links) {
            const std::string text = link.absolute ? dir.file(link.text) : link.text;
            ASSERT_EQ(symlink(text.c_str(), dir.file(link.path).c_str()), 0);
            expected.push_back(link.path);
        }
        std::sort(expected.begin(), expected.end());
        const World picture = HostTest::noiseWorld(5, 3, seed++);
        writePng(dir.file(c.links[0].path), picture);

        EXPECT_EQ(HostTest::differingPixels(readPng(dir.file(c.target), Depth::Eight), picture), 0);
        // A file reached through a link is written where it stands.
        if (c.targetExists) {
            EXPECT_EQ(inode(dir.file(c.target)), before) << "replaced, not rewritten in place";
        }
        for (const Link& link : c.links) {
            char text[4096] = {0};
            EXPECT_GT(readlink(dir.file(link.path).c_str(), text, sizeof(text) - 1), 0) << link.path;
            EXPECT_EQ(std::string(text), link.absolute ? dir.file(link.text) : link.text);
        }
        // No temporary left beside the link or the target.
        EXPECT_EQ(dir.tree(), expected);
    }
}

TEST(PngOutput, AFileReplacedThroughALinkKeepsItsPermissions)
{
    HostTest::TempDir dir;
    std::ofstream(dir.file("shared.png")) << "old";
    ASSERT_EQ(chmod(dir.file("shared.png").c_str(), 0640), 0);
    std::ofstream(dir.file("plain.png")) << "old";
    ASSERT_EQ(chmod(dir.file("plain.png").c_str(), 0600), 0);
    ASSERT_EQ(symlink("shared.png", dir.file("to-shared.png").c_str()), 0);
    ASSERT_EQ(symlink("fresh.png", dir.file("to-fresh.png").c_str()), 0);
    struct Case { const char* output; const char* written; mode_t mode; };
    const Case cases[] = {
        {"to-shared.png", "shared.png", 0640},
        {"to-fresh.png", "fresh.png", 0644},
        // Replaced at its own name, a file keeps its mode too.
        {"plain.png", "plain.png", 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        writePng(dir.file(c.output), World(1, 1, Depth::Eight));
        struct stat info {};
        ASSERT_EQ(lstat(dir.file(c.written).c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, c.mode);
    }
}

TEST(PngOutput, PipesReceiveTheWholePicture)
{
    HostTest::TempDir dir;
    const std::string pipe = dir.file("out.fifo");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    // Larger than a pipe holds, so the writer waits for the reader.
    const World picture = HostTest::noiseWorld(200, 150);
    std::string received;
    {
        HostTest::FifoReader reader(pipe);
        ASSERT_TRUE(reader.opened());
        writePng(pipe, picture);
        received = reader.finish();
    }
    EXPECT_GT(received.size(), 65536u);
    std::ofstream(dir.file("received.png"), std::ios::binary) << received;
    EXPECT_EQ(HostTest::differingPixels(readPng(dir.file("received.png"), Depth::Eight), picture), 0);
    struct stat info {};
    ASSERT_EQ(lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"out.fifo", "received.png"}));
}

// A pipe without a name, reached through its descriptor's link (as
// /dev/stdout leads to one), is written into.
TEST(PngOutput, APipeReachedThroughADescriptorLinkIsWrittenInto)
{
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    std::string received;
    std::thread reader([&] {
        char block[4096];
        for (ssize_t got; (got = read(ends[0], block, sizeof(block))) > 0;)
            received.append(block, static_cast<size_t>(got));
    });
    const World picture = HostTest::noiseWorld(200, 150);
    const std::string error =
        HostTest::hostErrorOf([&] { writePng("/proc/self/fd/" + std::to_string(ends[1]), picture); });
    close(ends[1]);
    reader.join();
    close(ends[0]);
    EXPECT_EQ(error, "");
    HostTest::TempDir dir;
    std::ofstream(dir.file("received.png"), std::ios::binary) << received;
    EXPECT_EQ(HostTest::differingPixels(readPng(dir.file("received.png"), Depth::Eight), picture), 0);
}

// A reader that goes away early is a failure with a message, not a SIGPIPE
// that ends the program.
TEST(PngOutput, AReaderThatLeavesEarlyIsAWriteFailure)
{
    HostTest::TempDir dir;
    const std::string pipe = dir.file("out.fifo");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    HostTest::FifoReader reader(pipe, 1);
    ASSERT_TRUE(reader.opened());
    const std::string error = HostTest::hostErrorOf([&] { writePng(pipe, HostTest::noiseWorld(200, 150)); });
    EXPECT_EQ(reader.finish().size(), 1u);
    EXPECT_EQ(error, "cannot write " + pipe + ": " + std::strerror(EPIPE));
    EXPECT_EQ(dir.tree(), std::vector<std::string>{"out.fifo"});
}

TEST(PngOutput, DevicesAreWrittenIntoAndStayDevices)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making device nodes takes root";
    HostTest::TempDir dir;
    // The kernel's null and full devices: one takes everything, the other
    // refuses every byte.
    struct Case { const char* name; unsigned major, minor; int error; };
    const Case cases[] = {{"null", 1, 3, 0}, {"full", 1, 7, ENOSPC}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        const std::string unusable = HostTest::makeDeviceNode(path, c.major, c.minor);
        if (!unusable.empty())
            GTEST_SKIP() << unusable;
        EXPECT_NO_THROW(checkPngWritable(path));
        const std::string error = HostTest::hostErrorOf([&] { writePng(path, HostTest::noiseWorld(8, 8)); });
        EXPECT_EQ(error, c.error ? "cannot write " + path + ": " + std::strerror(c.error) : "");
        struct stat info {};
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        EXPECT_EQ(info.st_rdev, makedev(c.major, c.minor));
    }
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"full", "null"}));
}

// A write that fails part-way (here at a file-size limit) leaves what was
// at the path as it was, through a link too, and no temporary anywhere.
TEST(PngOutput, AFailedWriteLeavesNeitherAPartNorATemporary)
{
    HostTest::TempDir dir;
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    std::ofstream(dir.file("old.png")) << "old";
    std::ofstream(dir.file("sub/target.png")) << "old";
    ASSERT_EQ(symlink("sub/target.png", dir.file("link.png").c_str()), 0);
    const World picture = HostTest::noiseWorld(64, 64);
    struct Case { const char* output; const char* keeps; };
    const Case cases[] = {{"new.png", nullptr}, {"old.png", "old.png"}, {"link.png", "sub/target.png"}};
    // Past the limit a write fails with EFBIG rather than the process
    // getting SIGXFSZ.
    rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    void (*signalBefore)(int) = signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::vector<std::string> errors;
    for (const Case& c : cases) {
        errors.push_back(HostTest::hostErrorOf([&] { writePng(dir.file(c.output), picture); }));
    }
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, signalBefore);
    for (size_t i = 0; i < errors.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.output);
        EXPECT_EQ(errors[i], "cannot write " + dir.file(c.output) + ": " + std::strerror(EFBIG));
        if (c.keeps) {
            std::ifstream file(dir.file(c.keeps));
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "old");
        }
    }
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"link.png", "old.png", "sub", "sub/target.png"}));
}
