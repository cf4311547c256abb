// tamrel-host render -o naming an open descriptor (/dev/stdout, /dev/fd/3,
// -) writes into it where it stands, as a shell redirect would: appending
// where the shell opened it to append, between the rest of what goes
// there, and never replacing the file behind it.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "TamrelHost/PngIO.h"
#include "ToolRun.h"

namespace {

using HostTest::slurp;

struct ScriptRun {
    int exitCode = -1;
    std::string err;
};

// Runs a shell `script` in `dir`, with the tool's render of noise.png as the
// function `render` (to be followed by -o), and its standard error collected.
ScriptRun runScript(const HostTest::TempDir& dir, const std::string& script)
{
    const std::string render = "render() { '" + std::string(TAMREL_BINARY_DIR) + "/tamrel-host' render '"
                               + HostTest::fakeEffectPath() + "' -i noise.png \"$@\"; }";
    const std::string command = "cd '" + dir.path() + "' && " + render + " && { " + script + "; } 2> .err";
    const int status = std::system(command.c_str());
    ScriptRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = slurp(dir.file(".err"));
    unlink(dir.file(".err").c_str());
    return run;
}

} // namespace

TEST(CliDescriptors, ThePictureGoesWhereTheDescriptorStands)
{
    HostTest::TempDir dir;
    TamrelHost::writePng(dir.file("noise.png"), HostTest::noiseWorld(40, 30));
    ASSERT_EQ(runScript(dir, "render -o plain.png > /dev/null").exitCode, 0);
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
        const ScriptRun run = runScript(dir, c.script);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(slurp(dir.file(c.file)) == c.expected) << slurp(dir.file(c.file)).size() << " bytes";
        unlink(dir.file(c.file).c_str());
    }
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"noise.png", "plain.png"}));

    // A descriptor whose file was removed: written into, no new file made
    // under the name the removed one had.
    const ScriptRun removed = runScript(dir, "printf 'KEEP\\n' > keep.txt && "
                                             "{ rm keep.txt && render -o /dev/fd/3; } 3>> keep.txt");
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"noise.png", "plain.png"}));
}
