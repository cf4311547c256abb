// Lines of the output writer that a small slip would break without any
// other test noticing: the file-size limit weighed against the new
// picture, the look at a file's other names made at commit, a pipe or a
// device written through what was opened before the render, paths shown
// escaped, and the folder flushed once the picture has its name.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "FifoReader.h"
#include "FileSystemShim.h"
#include "AddressSanitizer.h"
#include "ExactBytes.h"
#include "HostTestSupport.h"
#include "SyncRecorder.h"
#include "TamrelHost/PngIO.h"
#include "ToolRun.h"
#include "WithoutProc.h"

using namespace TamrelHost;
using HostTest::ChildEnd;
using HostTest::runInChild;
using HostTest::holdsBytes;
using HostTest::pictureBytes;
using HostTest::slurp;
using HostTest::writeBytes;
using HostTest::writeError;

namespace {

ino_t inodeOf(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The tool's render of noise.png in `dir` to plain.png, the layer read
// from noise.png too: the bytes a gated render of the same must give.
std::string renderedBytes(const HostTest::TempDir& dir)
{
    const HostTest::ScriptRun run
        = HostTest::runRenderScript(dir, "render -o plain.png --layer 'Map Layer=noise.png' > /dev/null");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string bytes = slurp(dir.file("plain.png"));
    unlink(dir.file("plain.png").c_str());
    return bytes;
}

// A shell script that renders noise.png to out.png, its layer read from
// the pipe gate.png, and runs `meanwhile` while the render waits there
// (the output is open by then), before it lets the render go on. With
// `withoutProc`, the tool runs where /proc shows nothing (a tmpfs over it,
// in a mount namespace of its own).
std::string gatedRender(const std::string& meanwhile, bool withoutProc = false)
{
    const std::string tool = withoutProc ? "unshare -m --propagation private sh -c "
                                           "'mount -t tmpfs none /proc && exec \"$0\" \"$@\"' '"
                                               + std::string(TAMREL_BINARY_DIR) + "/tamrel-host' render '"
                                               + HostTest::fakeEffectPath() + "' -i noise.png"
                                         : "render";
    return "mkfifo gate.png && { " + tool + " -o out.png --layer 'Map Layer=gate.png' > /dev/null & } && "
           + "exec 4> gate.png && " + meanwhile + " && cat noise.png >&4 && exec 4>&- && wait $!";
}

} // namespace

// The limit is on where a file may be written: an old file already past
// it can still be rewritten in place with a picture within it; a picture
// past it is refused before any old byte goes, also where the old file is
// larger still, so that every byte up to the limit could be overwritten
// before a write met it.
TEST(OutputGuard, TheFileSizeLimitIsWeighedAgainstTheNewPicture)
{
    const World picture = HostTest::noiseWorld(64, 64);
    const std::string expected = pictureBytes(picture);
    const std::string large(2 * expected.size(), 'o');
    struct Case { const char* what; std::string old; rlim_t limit; int error; };
    const Case cases[] = {
        {"an old file past the limit, a picture within it", large, (expected.size() + large.size()) / 2, 0},
        {"a picture past the limit, an old file within it", "old", expected.size() / 2, EFBIG},
        {"a picture past the limit, an old file larger still", large, expected.size() / 2, EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostTest::TempDir dir;
        const std::string path = dir.file("out.png");
        writeBytes(path, c.old);
        ASSERT_EQ(link(path.c_str(), dir.file("second.png").c_str()), 0);
        const ChildEnd end = runInChild([&] {
            const rlimit limit = {c.limit, c.limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                throw HostError("setrlimit failed");
            writePng(path, picture);
        });
        EXPECT_TRUE(HostTest::endedWell(end)) << end.status;
        EXPECT_EQ(end.message, c.error ? writeError(path, c.error) : "");
        EXPECT_TRUE(holdsBytes(path, c.error ? c.old : expected));
        EXPECT_EQ(inodeOf(path), inodeOf(dir.file("second.png")));
        EXPECT_EQ(dir.tree(), (std::vector<std::string>{"out.png", "second.png"}));
    }
}

// A second name given to the output while the picture renders: what the
// commit finds, not what the open found, decides, so the file keeps both
// names and both show the picture.
TEST(OutputGuard, ASecondNameGivenDuringTheRenderKeepsThePicture)
{
    HostTest::TempDir dir;
    writePng(dir.file("noise.png"), HostTest::noiseWorld(40, 30));
    const std::string expected = renderedBytes(dir);
    writeBytes(dir.file("out.png"), "old");
    const ino_t opened = inodeOf(dir.file("out.png"));

    const HostTest::ScriptRun run = HostTest::runRenderScript(dir, gatedRender("ln out.png second.png"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(holdsBytes(dir.file("out.png"), expected));
    EXPECT_TRUE(holdsBytes(dir.file("second.png"), expected));
    EXPECT_EQ(inodeOf(dir.file("out.png")), opened);
    EXPECT_EQ(inodeOf(dir.file("second.png")), opened);
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"gate.png", "noise.png", "out.png", "second.png"}));
}

// A second name given to a file of one name after the commit looked at it,
// while the file that is to replace it is flushed: what comes out of the
// swap is looked at again, and the file keeps both names and the picture.
TEST(OutputGuard, ASecondNameGivenWhileTheNewFileIsFlushedKeepsThePicture)
{
    HostTest::TempDir dir;
    const std::string path = dir.file("out.png");
    writeBytes(path, "old");
    const ino_t opened = inodeOf(path);
    const World picture = HostTest::noiseWorld(40, 30);
    const std::string expected = pictureBytes(picture);
    HostTest::FileSystemShim::Behaviour behaviour;
    behaviour.atFirstSync = [&] { EXPECT_EQ(link(path.c_str(), dir.file("second.png").c_str()), 0); };
    std::string error;
    {
        const HostTest::FileSystemShim shim(behaviour);
        error = HostTest::hostErrorOf([&] { writePng(path, picture); });
    }
    EXPECT_EQ(error, "");
    EXPECT_TRUE(holdsBytes(path, expected));
    EXPECT_TRUE(holdsBytes(dir.file("second.png"), expected));
    EXPECT_EQ(inodeOf(path), opened);
    EXPECT_EQ(inodeOf(dir.file("second.png")), opened);
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"out.png", "second.png"}));
}

// The output a link to a pipe (with a reader) or to /dev/null, and the
// link turned to a regular file while the picture renders: the picture
// goes where the link led when the output was opened, and the regular
// file is not touched. Without /proc, a pipe that cannot be reopened
// through what was found may be refused, but nothing else is written.
TEST(OutputGuard, APipeOrADeviceIsWrittenThroughWhatWasOpened)
{
    struct Case { const char* what; const char* target; bool pipe; bool withoutProc; };
    const Case cases[] = {
        {"a named pipe", "pipe", true, false},
        {"/dev/null", "/dev/null", false, false},
        {"a named pipe, without /proc", "pipe", true, true},
        {"/dev/null, without /proc", "/dev/null", false, true},
    };
    const std::string whyNot = HostTest::whyNotWithoutProc();
    bool skipped = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.withoutProc && !whyNot.empty()) {
            skipped = true;
            continue;
        }
        HostTest::TempDir dir;
        writePng(dir.file("noise.png"), HostTest::noiseWorld(40, 30));
        const std::string expected = renderedBytes(dir);
        writeBytes(dir.file("regular.png"), "untouched");
        std::unique_ptr<HostTest::FifoReader> reader;
        if (c.pipe) {
            ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
            reader = std::make_unique<HostTest::FifoReader>(dir.file("pipe"));
            ASSERT_TRUE(reader->opened());
        }
        ASSERT_EQ(symlink(c.target, dir.file("out.png").c_str()), 0);

        const HostTest::ScriptRun run
            = HostTest::runRenderScript(dir, gatedRender("ln -sfn regular.png out.png", c.withoutProc));
        EXPECT_TRUE(holdsBytes(dir.file("regular.png"), "untouched"));
        const std::string received = reader ? reader->finish() : "";
        if (c.pipe && c.withoutProc && run.exitCode != 0) {
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_EQ(run.err.rfind("tamrel-host: cannot write out.png: ", 0), 0u) << run.err;
            EXPECT_EQ(received, "");
            continue;
        }
        EXPECT_EQ(run.exitCode, 0) << run.err;
        if (c.pipe) {
            EXPECT_TRUE(received == expected) << "the reader received " << received.size() << " bytes, not the "
                                              << expected.size() << " of the picture";
        }
    }
    if (skipped)
        GTEST_SKIP() << "the cases without /proc: " << whyNot;
}

// A backslash shows doubled and a newline as \n, in the result line that
// names what was written and in a read error, so that every name reads
// back as the one it was.
TEST(OutputGuard, PathsAreShownEscaped)
{
    HostTest::TempDir dir;
    const World picture = HostTest::noiseWorld(8, 6);
    writePng(dir.file("noise.png"), picture);
    const std::string render = "render '" + HostTest::fakeEffectPath() + "'";

    const HostTest::ToolRun written = HostTest::runTool(dir, render + " -i noise.png -o 'a\\b\nc.png'");
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "a\\\\b\\nc.png\n");
    EXPECT_TRUE(HostTest::holdsPicture(dir.file("a\\b\nc.png"), picture));

    const HostTest::ToolRun unread = HostTest::runTool(dir, render + " -i 'no\\such\nfile.png' -o out.png");
    EXPECT_EQ(unread.exitCode, 1);
    EXPECT_EQ(HostTest::firstLine(unread.err),
              std::string("tamrel-host: cannot open no\\\\such\\nfile.png: ") + std::strerror(ENOENT) + "\n");
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"a\\b\nc.png", "noise.png"}));
}

// The folder's entry is flushed after the call that gives the picture its
// name (a rename, an exchange or a link), and the picture's data before
// that call: a power cut leaves the old file or the whole new one, under
// its name.
TEST(OutputGuard, TheFolderIsFlushedAfterThePictureIsNamed)
{
    HostTest::TempDir dir;
    writeBytes(dir.file("old.png"), "old");
    const std::string folderFlush = "fsync " + dir.path();
    for (const char* name : {"old.png", "new.png"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        std::vector<std::string> calls;
        {
            HostTest::SyncRecorder recorder;
            writePng(path, World(2, 2, Depth::Eight));
            calls = recorder.calls();
        }
        const auto names = [&](const std::string& call) {
            const bool naming = call.rfind("rename ", 0) == 0 || call.rfind("link ", 0) == 0;
            const bool toIt = call.size() > path.size() && call.compare(call.size() - path.size() - 1, std::string::npos,
                                                                         " " + path) == 0;
            return naming && (toIt || call.rfind("rename " + path + " ", 0) == 0);
        };
        const auto named = std::find_if(calls.rbegin(), calls.rend(), names);
        ASSERT_NE(named, calls.rend()) << ::testing::PrintToString(calls);
        const auto at = std::prev(named.base());
        const bool dataFlushed = std::any_of(calls.begin(), at, [&](const std::string& call) {
            return (call.rfind("fsync ", 0) == 0 || call.rfind("fdatasync ", 0) == 0) && call != folderFlush;
        });
        EXPECT_TRUE(dataFlushed) << ::testing::PrintToString(calls);
        EXPECT_NE(std::find(std::next(at), calls.end(), folderFlush), calls.end()) << ::testing::PrintToString(calls);
        EXPECT_TRUE(holdsBytes(path, pictureBytes(World(2, 2, Depth::Eight))));
    }
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"new.png", "old.png"}));
}
