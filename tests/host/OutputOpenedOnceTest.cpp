// The picture goes to what the output path led to when it was opened,
// before the render: the kernel follows the path once, under its own
// protections, and what it opened is written. A rewrite in place that
// cannot finish leaves the old picture wherever that can be known before
// the first old byte goes; a file-size limit is an error, not a signal.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "FileSystemShim.h"
#include "HostTestSupport.h"
#include "TamrelHost/PngIO.h"
#include "ToolRun.h"

using namespace TamrelHost;
using HostTest::ChildEnd;
using HostTest::holdsPicture;
using HostTest::runInChild;
using HostTest::slurp;
using HostTest::writeError;

namespace {

std::string linkText(const std::string& path)
{
    char text[4096] = {0};
    return readlink(path.c_str(), text, sizeof(text) - 1) > 0 ? text : "";
}

// The picture's encoded bytes come to about 16 KiB.
World largePicture()
{
    return HostTest::noiseWorld(64, 64);
}

} // namespace

// A file-size limit met while writing: an error like any other, whatever
// SIGXFSZ would do, with the old picture kept under every name and no
// temporary left.
TEST(OutputOpenedOnce, AFileSizeLimitIsAnErrorThatKeepsTheOldPicture)
{
    struct Case { const char* what; bool existing; bool secondName; bool signalIgnored; };
    const Case cases[] = {
        {"a hard-linked file, SIGXFSZ ignored", true, true, true},
        {"a hard-linked file, SIGXFSZ as it comes", true, true, false},
        {"a file of one name, SIGXFSZ as it comes", true, false, false},
        {"a new file, SIGXFSZ as it comes", false, false, false},
    };
    const World picture = largePicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostTest::TempDir dir;
        const std::string path = dir.file("out.png");
        std::vector<std::string> names;
        if (c.existing) {
            std::ofstream(path) << "old";
            names.push_back("out.png");
        }
        if (c.secondName) {
            ASSERT_EQ(link(path.c_str(), dir.file("second.png").c_str()), 0);
            names.push_back("second.png");
        }
        const ChildEnd end = runInChild([&] {
            signal(SIGXFSZ, c.signalIgnored ? SIG_IGN : SIG_DFL);
            const rlimit small = {4096, 4096};
            setrlimit(RLIMIT_FSIZE, &small);
            writePng(path, picture);
        });
        EXPECT_TRUE(HostTest::endedWell(end)) << end.status;
        EXPECT_EQ(end.message, writeError(path, EFBIG));
        for (const std::string& name : names)
            EXPECT_EQ(slurp(dir.file(name)), "old") << name;
        EXPECT_EQ(dir.tree(), names);
    }
}

// A file rewritten in place (here: one with a second name) on file systems
// that cannot reserve room or fail part-way: what can be known before the
// first old byte is overwritten leaves the old picture; what cannot says
// the file may hold part of the new one.
TEST(OutputOpenedOnce, ARewriteInPlaceThatCannotFinishLeavesTheOldPicture)
{
    using Behaviour = HostTest::FileSystemShim::Behaviour;
    const std::string big(40000, 'o');   // larger than the picture
    struct Case {
        const char* what;
        std::string old;
        Behaviour behaviour;
        std::string error;   // after "cannot write PATH: "; "" for written
    };
    const Case cases[] = {
        {"no room reservation, room enough", "old", Behaviour{{EOPNOTSUPP}, -1, 0, 0}, ""},
        {"no room reservation, the disk fills past the old end", "old", Behaviour{{EOPNOTSUPP}, 3000, ENOSPC, 0},
         std::strerror(ENOSPC)},
        {"reservation interrupted, then the disk is full", "old", Behaviour{{EINTR, ENOSPC}, -1, 0, 0},
         std::strerror(ENOSPC)},
        {"the disk fails in mid-write", big, Behaviour{{}, 1000, EIO, 0},
         std::string(std::strerror(EIO)) + " (the file may hold part of the new picture)"},
    };
    const World picture = largePicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostTest::TempDir dir;
        const std::string path = dir.file("out.png");
        std::ofstream(path) << c.old;
        ASSERT_EQ(link(path.c_str(), dir.file("second.png").c_str()), 0);
        std::string error;
        {
            const HostTest::FileSystemShim shim(c.behaviour);
            error = HostTest::hostErrorOf([&] { writePng(path, picture); });
        }
        if (c.error.empty()) {
            EXPECT_EQ(error, "");
            EXPECT_TRUE(holdsPicture(path, picture));
            EXPECT_TRUE(holdsPicture(dir.file("second.png"), picture));
        } else {
            EXPECT_EQ(error, "cannot write " + path + ": " + c.error);
            if (c.old != big) {
                EXPECT_EQ(slurp(path), c.old);
            }
        }
        EXPECT_EQ(dir.tree(), (std::vector<std::string>{"out.png", "second.png"}));
    }
}

// Ctrl-C or kill while a file is rewritten in place: the whole picture goes
// in, then the process ends by the signal.
TEST(OutputOpenedOnce, ASignalWaitsForTheRewriteInPlace)
{
    HostTest::TempDir dir;
    const std::string path = dir.file("out.png");
    std::ofstream(path) << "old";
    ASSERT_EQ(link(path.c_str(), dir.file("second.png").c_str()), 0);
    const World picture = largePicture();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const ChildEnd end = runInChild([&] {
            const HostTest::FileSystemShim shim(HostTest::FileSystemShim::Behaviour{{}, -1, 0, signal});
            writePng(path, picture);
        });
        EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == signal) << end.status;
        EXPECT_TRUE(holdsPicture(path, picture));
        std::ofstream(path) << "old";
    }
}

// The output's name is swapped for a link to another file while the
// picture renders (the tool waits for its layer from a pipe meanwhile):
// the picture goes into the file opened before the render, and the file
// the link names is untouched.
TEST(OutputOpenedOnce, TheFileWrittenIsTheOneOpened)
{
    struct Case { const char* what; const char* setUp; const char* swap; const char* holder; };
    const Case cases[] = {
        {"a hard-linked file", "printf old > out.png && ln out.png second.png", "rm out.png", "second.png"},
        {"a file moved away", "printf old > out.png", "mv out.png moved.png", "moved.png"},
    };
    const World picture = HostTest::noiseWorld(40, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostTest::TempDir dir;
        writePng(dir.file("noise.png"), picture);
        const std::string script = std::string(c.setUp) + " && printf other > other.png && mkfifo gate.png && "
                                   + "{ render -o out.png --layer 'Map Layer=gate.png' > /dev/null & } && "
                                   + "exec 4> gate.png && " + c.swap + " && ln -s other.png out.png && "
                                   + "cat noise.png >&4 && exec 4>&- && wait $!";
        const HostTest::ScriptRun run = HostTest::runRenderScript(dir, script);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(slurp(dir.file("other.png")), "other");
        EXPECT_EQ(linkText(dir.file("out.png")), "other.png");
        EXPECT_TRUE(holdsPicture(dir.file(c.holder), picture));
    }
}

// Another process's descriptor of a file removed since: the picture goes
// into that file, and no file is made under the name it had.
TEST(OutputOpenedOnce, AnotherProcesssDescriptorOfADeletedFile)
{
    HostTest::TempDir dir;
    const std::string path = dir.file("held.png");
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        close(done[1]);
        const int file = open(path.c_str(), O_RDWR | O_CREAT, 0644);
        unlink(path.c_str());
        char byte = static_cast<char>(file);
        if (write(ready[1], &byte, 1) != 1 || read(done[0], &byte, 1) < 0)
            _exit(1);
        _exit(0);
    }
    close(ready[1]);
    close(done[0]);
    char descriptor = 0;
    ASSERT_EQ(read(ready[0], &descriptor, 1), 1);
    const std::string held = "/proc/" + std::to_string(holder) + "/fd/" + std::to_string(descriptor);
    const World picture = largePicture();
    const std::string error = HostTest::hostErrorOf([&] { writePng(held, picture); });
    const bool received = error.empty() && holdsPicture(held, picture);
    close(done[1]);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(received);
    EXPECT_EQ(dir.tree(), std::vector<std::string>{});
}

// A file mounted over another name (a bind mount, common in containers)
// cannot be renamed over: it is written in place.
TEST(OutputOpenedOnce, ABindMountedFileIsWrittenInPlace)
{
    HostTest::TempDir dir;
    std::ofstream(dir.file("source.png")) << "old";
    std::ofstream(dir.file("mounted.png")) << "old";
    const World picture = largePicture();
    const ChildEnd end = runInChild([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount(dir.file("source.png").c_str(), dir.file("mounted.png").c_str(), nullptr, MS_BIND, nullptr) != 0)
            throw HostError(std::string("mounting is not allowed here: ") + std::strerror(errno));
        writePng(dir.file("mounted.png"), picture);
    });
    if (end.message.rfind("mounting is not allowed here", 0) == 0)
        GTEST_SKIP() << end.message;
    EXPECT_TRUE(HostTest::endedWell(end)) << end.status;
    EXPECT_EQ(end.message, "");
    EXPECT_TRUE(holdsPicture(dir.file("source.png"), picture));
    EXPECT_EQ(slurp(dir.file("mounted.png")), "old");
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"mounted.png", "source.png"}));
}

// Any path the kernel takes can be written: the temporary is made and
// renamed inside the folder, so its longer name never makes a path longer
// than the kernel takes.
TEST(OutputOpenedOnce, APathNearTheLongestIsWritten)
{
    HostTest::TempDir dir;
    // 4085 characters of folders, then "/p.png": 4091 of the 4095 a path
    // may have.
    std::string folder = dir.path();
    while (folder.size() < 4085) {
        folder += "/" + std::string(std::min<size_t>(200, 4085 - folder.size() - 1), 'f');
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << folder.size();
    }
    ASSERT_EQ(folder.size(), 4085u);
    const std::string path = folder + "/p.png";
    const World picture = HostTest::noiseWorld(6, 4);
    for (const char* what : {"new", "replaced"}) {
        SCOPED_TRACE(what);
        EXPECT_EQ(HostTest::hostErrorOf([&] { writePng(path, picture); }), "");
        EXPECT_TRUE(holdsPicture(path, picture));
    }
}

// A name with a newline or an escape sequence stays on the message's one
// line, and no escape reaches the terminal.
TEST(OutputOpenedOnce, ControlCharactersInAPathAreShownEscaped)
{
    HostTest::TempDir dir;
    const std::string folder = "no\nsuch\x1b[31m\t";
    const std::string error = HostTest::hostErrorOf([&] { writePng(dir.file(folder + "/out.png"), World(1, 1, Depth::Eight)); });
    EXPECT_EQ(error, "cannot write " + dir.file("no\\nsuch\\x1b[31m\\t/out.png") + ": " + std::strerror(ENOENT));
    ASSERT_EQ(mkdir(dir.file(folder).c_str(), 0755), 0);
    writePng(dir.file("noise.png"), HostTest::noiseWorld(4, 4));
    const HostTest::ScriptRun run = HostTest::runRenderScript(dir, "render -o \"$(printf 'no\\nsuch\\033[31m\\t')/out.png\"");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(holdsPicture(dir.file(folder + "/out.png"), HostTest::noiseWorld(4, 4)));
}

// Where the system protects links (fs.protected_symlinks), a link another
// user put in a sticky folder open to all is not followed, by anyone: the
// kernel's refusal is the tool's, and the file the link names is untouched.
TEST(OutputOpenedOnce, ALinkTheSystemProtectsIsNotFollowed)
{
    if (slurp("/proc/sys/fs/protected_symlinks") != "1\n")
        GTEST_SKIP() << "this system does not protect links (fs.protected_symlinks is not 1)";
    if (geteuid() != 0)
        GTEST_SKIP() << "giving the link another owner takes root";
    HostTest::TempDir dir;
    const std::string shared = dir.file("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    std::ofstream(dir.file("precious.png")) << "precious";
    const std::string trap = shared + "/out.png";
    ASSERT_EQ(symlink(dir.file("precious.png").c_str(), trap.c_str()), 0);
    ASSERT_EQ(lchown(trap.c_str(), 65534, 65534), 0);
    EXPECT_EQ(HostTest::hostErrorOf([&] { writePng(trap, World(1, 1, Depth::Eight)); }), writeError(trap, EACCES));
    EXPECT_EQ(slurp(dir.file("precious.png")), "precious");
}
