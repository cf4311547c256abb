// tamrel-host render -o naming an open descriptor (/dev/stdout, /dev/fd/3,
// -) writes into it where it stands, as a shell redirect would: appending
// where the shell opened it to append, between the rest of what goes
// there, and never replacing the file behind it. The descriptor is one the
// tool was given, whatever it is (a socket, another user's pipe); a number
// it was not given is a bad descriptor, as in a shell.
#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "TamrelHost/PngIO.h"
#include "ToolRun.h"

using HostTest::slurp;

TEST(CliDescriptors, ThePictureGoesWhereTheDescriptorStands)
{
    HostTest::TempDir dir;
    TamrelHost::writePng(dir.file("noise.png"), HostTest::noiseWorld(40, 30));
    ASSERT_EQ(HostTest::runRenderScript(dir, "render -o plain.png > /dev/null").exitCode, 0);
    const std::string picture = slurp(dir.file("plain.png"));
    ASSERT_FALSE(picture.empty());

    struct Case {
        const char* what;
        std::string script;
        const char* file;       // what the script leaves to look at
        std::string expected;   // in `file`
    };
    const Case cases[] = {
        {"appended to standard output", "printf 'IMPORTANT\\n' > log.txt && render -o /dev/stdout >> log.txt",
         "log.txt", "IMPORTANT\n" + picture},
        {"between other output", "{ echo HEAD && render -o /dev/stdout && echo TAIL; } > c.bin", "c.bin",
         "HEAD\n" + picture + "TAIL\n"},
        {"descriptor 3 appended to", "printf 'KEEP\\n' > keep.txt && render -o /dev/fd/3 3>> keep.txt", "keep.txt",
         "KEEP\n" + picture},
        {"- is standard output", "printf 'IMPORTANT\\n' > dash.txt && render -o - >> dash.txt", "dash.txt",
         "IMPORTANT\n" + picture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HostTest::ScriptRun run = HostTest::runRenderScript(dir, c.script);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(slurp(dir.file(c.file)) == c.expected) << slurp(dir.file(c.file)).size() << " bytes";
        unlink(dir.file(c.file).c_str());
    }
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"noise.png", "plain.png"}));

    // A descriptor whose file was removed: written into, no new file made
    // under the name the removed one had.
    const HostTest::ScriptRun removed = HostTest::runRenderScript(dir, "printf 'KEEP\\n' > keep.txt && "
                                             "{ rm keep.txt && render -o /dev/fd/3; } 3>> keep.txt");
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"noise.png", "plain.png"}));
}

namespace {

struct StreamedRun {
    int status = -1;      // as waitpid gives it
    std::string received; // what came out of the other end
};

// Runs the tool's render of `dir`/noise.png to -o `output` with its standard
// output one end of a socket pair or a pipe, as the user `user` (root: as
// is), and collects what comes out of the other end.
StreamedRun renderInto(const HostTest::TempDir& dir, const std::string& output, bool socket, uid_t user)
{
    StreamedRun run;
    int ends[2];
    if ((socket ? socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) : pipe2(ends, O_CLOEXEC)) != 0)
        return run;
    const std::string tool = std::string(TAMREL_BINARY_DIR) + "/tamrel-host";
    const std::string input = dir.file("noise.png");
    const std::string plugin = HostTest::fakeEffectPath();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (dup2(ends[1], STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0)
            _exit(120);
        if (user != 0 && (setgroups(0, nullptr) != 0 || setresgid(user, user, user) != 0
                          || setresuid(user, user, user) != 0))
            _exit(121);
        execl(tool.c_str(), tool.c_str(), "render", plugin.c_str(), "-i", input.c_str(), "-o", output.c_str(),
              static_cast<char*>(nullptr));
        _exit(122);
    }
    close(ends[1]);
    char block[4096];
    for (ssize_t got; (got = read(ends[0], block, sizeof(block))) > 0;)
        run.received.append(block, static_cast<size_t>(got));
    close(ends[0]);
    waitpid(child, &run.status, 0);
    return run;
}

} // namespace

TEST(CliDescriptors, StandardOutputIsWrittenWhateverItIs)
{
    HostTest::TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    TamrelHost::writePng(dir.file("noise.png"), HostTest::noiseWorld(40, 30));
    ASSERT_EQ(HostTest::runRenderScript(dir, "render -o plain.png > /dev/null").exitCode, 0);
    const std::string picture = slurp(dir.file("plain.png"));
    ASSERT_FALSE(picture.empty());

    // The user a pipe of root's cannot be opened again by: only the
    // descriptor the tool was given reaches it.
    constexpr uid_t kOrdinaryUser = 65534;
    struct Case { const char* what; std::string output; bool socket; uid_t user; };
    const Case cases[] = {
        {"a socket", "/dev/stdout", true, 0},
        {"a socket, by number", "/dev/fd/1", true, 0},
        {"another user's pipe", "/dev/stdout", false, kOrdinaryUser},
        {"another user's pipe, by the process's folder", "/proc/self/fd/1", false, kOrdinaryUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.user != 0 && geteuid() != 0) {
            std::cout << "skipped: running as another user takes root\n";
            continue;
        }
        const StreamedRun run = renderInto(dir, c.output, c.socket, c.user);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
        EXPECT_TRUE(run.received == picture) << run.received.size() << " bytes";
    }
}

// A descriptor the tool was not given, its own duplicate of standard output
// included, is refused before the render, and nothing reaches the results.
TEST(CliDescriptors, ANumberNotGivenIsABadDescriptor)
{
    HostTest::TempDir dir;
    TamrelHost::writePng(dir.file("noise.png"), HostTest::noiseWorld(40, 30));
    for (const char* output : {"/dev/fd/3", "/proc/self/fd/3", "/dev/fd/9"}) {
        SCOPED_TRACE(output);
        // Whatever the test itself was started with, the tool gets neither.
        const HostTest::ScriptRun run =
            HostTest::runRenderScript(dir, std::string("render -o ") + output + " > out.bin 3>&- 9>&-");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("tamrel-host: cannot write " + std::string(output) + ": " + std::strerror(EBADF) + "\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(slurp(dir.file("out.bin")), "");
    }
}

// Names that look like a descriptor's but are none: another folder of the
// process's own (/proc/self/fdinfo), a number with a leading zero. Each is
// the file (or no file) the kernel finds there, refused as such, and
// nothing reaches standard output.
TEST(CliDescriptors, NamesLikeADescriptorsAreNotOne)
{
    HostTest::TempDir dir;
    TamrelHost::writePng(dir.file("noise.png"), HostTest::noiseWorld(40, 30));
    for (const char* output : {"/proc/self/fdinfo/1", "/dev/fd/01", "/proc/self/fd/01"}) {
        SCOPED_TRACE(output);
        const HostTest::ScriptRun run = HostTest::runRenderScript(dir, std::string("render -o ") + output + " > out.bin");
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(run.err.rfind("tamrel-host: cannot write " + std::string(output) + ": ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find(std::strerror(EBADF)), std::string::npos) << run.err;
        EXPECT_EQ(slurp(dir.file("out.bin")), "");
    }
}
