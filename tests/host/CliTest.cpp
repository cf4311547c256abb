// tamrel-host on the command line: results, one-line errors, exit codes,
// and no half-written output.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <zlib.h>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "ToolRun.h"
#include "TamrelHost/FrameLimit.h"
#include "TamrelHost/PngIO.h"

namespace {

using HostTest::runTool;
using HostTest::slurp;
using HostTest::ToolRun;

int lines(const std::string& text)
{
    int count = 0;
    for (char c : text)
        count += c == '\n';
    return count;
}

bool exists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

const std::string kFake = "'" + HostTest::fakeEffectPath() + "'";

} // namespace

TEST(Cli, AboutAndParamsPrintToStandardOutput)
{
    HostTest::TempDir dir;
    ToolRun about = runTool(dir, "about " + kFake);
    EXPECT_EQ(about.exitCode, 0) << about.err;
    EXPECT_EQ(about.out, "Fake Effect v1.0\nFake Effect\n");
    ToolRun params = runTool(dir, "params " + kFake);
    EXPECT_EQ(params.exitCode, 0) << params.err;
    EXPECT_EQ(lines(params.out), kFakeParamCount);
    EXPECT_NE(params.out.find("8  id=8  POPUP  \"Mode\"  default=2 \"Screen\""), std::string::npos) << params.out;
}

TEST(Cli, RenderWritesTheOutputAtTheChosenDepth)
{
    HostTest::TempDir dir;
    ToolRun run = runTool(dir, "render " + kFake + " --size 32x16 --depth 16 -p Count=7 -p 'Second/Amount=30' "
                                               "-p Mode=Add -p 'Key Color=#FF8800' -p Center=3,4 -o out.png");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "out.png\n");
    const std::string png = slurp(dir.file("out.png"));
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(static_cast<unsigned char>(png[24]), 16);   // IHDR bit depth
    // The default name is the deliverable's.
    ToolRun named = runTool(dir, "render " + kFake + " --size 8x8");
    EXPECT_EQ(named.exitCode, 0) << named.err;
    EXPECT_TRUE(exists(dir.file("FakeEffect.png")));
}

TEST(Cli, WrongNamesAndValuesAreOneLineErrors)
{
    HostTest::TempDir dir;
    struct Case { std::string args; int exitCode; std::string mentions; };
    const Case cases[] = {
        {"render " + kFake + " -p Nope=1", 2, "\"Key Color\""},
        {"render " + kFake + " -p Count=700", 2, "from 0 to 100"},
        {"render " + kFake + " -p Mode=Loud", 2, "Normal, Screen, Add"},
        {"render " + kFake + " -p Amount=1", 2, "First/Amount"},
        {"render " + kFake + " --layer Count=self", 2, "not one"},
        {"render " + kFake + " --depth 12", 2, "8, 16 or 32"},
        {"render " + kFake + " --depth 32", 2, "does not declare float colour; use --depth 8 or 16"},
        {"render " + kFake + " --size 10", 2, "WxH"},
        {"render " + kFake + " --frobnicate", 2, "-p/--param"},
        {"render /nonexistent/X.so", 1, "/nonexistent/X.so"},
        // Names shown escaped, as paths are.
        {"render '/nonexistent/a\xc2\xad" "b/X.so'", 1, "plug-in /nonexistent/a\\u00adb/X.so does not exist"},
        {"about 'no\xe2\x80\x8bplug'", 1, "no plug-in named no\\u200bplug in "},
        {"about '" + HostTest::noEntryPath() + "'", 1, "EntryPointFunc"},
        {"render " + kFake + " -i missing.png", 1, "missing.png"},
        {"render " + kFake + " -p Count=99 -o refused.png", 1, "512"},
        // Refused before the render, which would fail with 512.
        {"render " + kFake + " -p Count=99 -o missing/out.png", 1, "cannot write missing/out.png: No such file"},
        {"render " + kFake + " -o ''", 2, "-o takes a file name, not an empty text"},
        {"render " + kFake + " --output=", 2, "--output takes a file name"},
        {"panel " + kFake + " -o ''", 2, "-o takes a file name"},
        // Not the sample frame, as when -i's variable is unset.
        {"render " + kFake + " -i ''", 2, "-i takes a file name, not an empty text"},
        {"render " + kFake + " --input=", 2, "--input takes a file name"},
        {"bench " + kFake + " --frames 1 -i ''", 2, "-i takes a file name"},
        {"render " + kFake + " -p Count=0x10", 2, "not \"0x10\": only decimal numbers are read"},
        {"render " + kFake + " -p Gamma=1e-320", 2, "too close to 0"},
        {"render " + kFake + " --time 0x10", 2, "only decimal numbers are read"},
        {"launch", 2, "list, about, params, render"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun run = runTool(dir, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Exactly one line of our own (the description warning aside).
        std::string own;
        std::istringstream errLines(run.err);
        for (std::string line; std::getline(errLines, line);)
            if (line.rfind("tamrel-host: ", 0) == 0)
                own += line + "\n";
        EXPECT_EQ(lines(own), 1) << run.err;
        EXPECT_NE(own.find(c.mentions), std::string::npos) << own;
    }
    // The refused render names the plug-in's message and writes nothing.
    EXPECT_FALSE(exists(dir.file("refused.png")));
    EXPECT_TRUE(dir.files().empty());
}

// --help prints the command's own usage on standard output, whatever valid
// options come with it; a wrong option is still a wrong command line.
TEST(Cli, HelpPrintsTheCommandsUsage)
{
    HostTest::TempDir dir;
    // `mentions` is in standard output for exit code 0, in the one line on
    // standard error for 2; `omits` is not in standard output.
    struct Case { std::string args; int exitCode; std::string begins, mentions, omits; };
    const Case cases[] = {
        {"--help", 0, "usage: tamrel-host list\n", "--frames N]\nPLUGIN is a deliverable name", ""},
        {"help", 0, "usage: tamrel-host list\n", "render options:\n  -i, --input FILE", ""},
        {"list --help", 0, "usage: tamrel-host list\nlist: the plug-ins found", "About text", "PLUGIN"},
        {"list -h", 0, "usage: tamrel-host list\n", "list: the plug-ins found", "render"},
        {"about --help", 0, "usage: tamrel-host about PLUGIN\nPLUGIN is", "about: the plug-in's About text", "list"},
        {"about " + kFake + " -h", 0, "usage: tamrel-host about PLUGIN\n", "About text", "params"},
        {"params -h", 0, "usage: tamrel-host params PLUGIN\nPLUGIN is", "declared parameters", "about"},
        {"params --help " + kFake, 0, "usage: tamrel-host params ", "declared parameters", "render"},
        {"render --help", 0, "usage: tamrel-host render PLUGIN [options]\nPLUGIN is", "--downsample N", "bench"},
        {"render " + kFake + " --depth 16 -h", 0, "usage: tamrel-host render ", "-o, --output FILE", "panel"},
        {"panel -h", 0, "usage: tamrel-host panel PLUGIN [-o FILE] [-v]\n", "-v, --verbose", "--depth"},
        {"panel " + kFake + " --help", 0, "usage: tamrel-host panel ", "<Deliverable>-panel.png", "render"},
        {"bench --help", 0, "usage: tamrel-host bench PLUGIN [render options but -o] [--frames N]\n",
         "sample frame (default 1920x1080)", "--output"},
        {"bench --frames 3 -h", 0, "usage: tamrel-host bench ", "--padding BYTES", "640x360"},
        {"render --help --bogus", 2, "", "unknown option --bogus", ""},
        {"render --depth 12 --help", 2, "", "8, 16 or 32", ""},
        {"panel --bogus -h", 2, "", "unknown panel option \"--bogus\"", ""},
        {"bench --help -o out.png", 2, "", "bench writes no picture", ""},
        {"bench --help --frames 0", 2, "", "--frames takes a whole number", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun run = runTool(dir, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.exitCode == 0) {
            EXPECT_EQ(run.out.rfind(c.begins, 0), 0u) << run.out;
            EXPECT_NE(run.out.find(c.mentions), std::string::npos) << run.out;
            if (!c.omits.empty()) {
                EXPECT_EQ(run.out.find(c.omits), std::string::npos) << run.out;
            }
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_EQ(run.out, "");
            const std::string line = HostTest::firstLine(run.err);
            EXPECT_EQ(line.rfind("tamrel-host: ", 0), 0u) << run.err;
            EXPECT_NE(line.find(c.mentions), std::string::npos) << run.err;
        }
    }
    EXPECT_TRUE(dir.files().empty());
}

TEST(Cli, BenchPrintsOneLineOfFrameTimesAndWritesNothing)
{
    HostTest::TempDir dir;
    ToolRun run = runTool(dir, "bench " + kFake + " --size 24x12 --frames 3 -p Count=7");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(lines(run.out), 1) << run.out;
    for (const char* part : {"24x12 8-bit, 3 frames: cold ", " ms, warm median ", " ms, min ", " ms, peak RSS "})
        EXPECT_NE(run.out.find(part), std::string::npos) << part << " in " << run.out;
    EXPECT_TRUE(dir.files().empty());

    ToolRun refused = runTool(dir, "bench " + kFake + " -o out.png");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("bench writes no picture"), std::string::npos) << refused.err;
    ToolRun noFrames = runTool(dir, "bench " + kFake + " --frames 0");
    EXPECT_EQ(noFrames.exitCode, 2);
    EXPECT_NE(noFrames.err.find("--frames"), std::string::npos) << noFrames.err;
}

// Every verb's results that cannot be written fail it with the reason: a
// full device, a file-size limit (as a full disk), a closed standard output.
TEST(Cli, ResultsThatCannotBeWrittenAreAnError)
{
    if (!exists("/dev/full"))
        GTEST_SKIP() << "there is no /dev/full here";
    HostTest::TempDir dir;
    const std::string full = " > /dev/full";
    struct Case { std::string args; std::string before; int error; };
    const Case cases[] = {
        // The fake effect is found even without the build's plug-ins.
        {"list" + full, "TAMREL_PLUGIN_PATH='" + std::string(HOST_FAKE_DIR) + "'", ENOSPC},
        {"params " + kFake + full, "", ENOSPC},
        {"about " + kFake + full, "", ENOSPC},
        {"--help" + full, "", ENOSPC},
        {"bench " + kFake + " --frames 1 --size 8x8" + full, "", ENOSPC},
        // The line naming the picture written.
        {"render " + kFake + " --size 8x8 -o out.png" + full, "", ENOSPC},
        // The usage text outgrows one block; past the limit a write fails
        // rather than raising SIGXFSZ.
        {"--help", "trap '' XFSZ; ulimit -f 1 &&", EFBIG},
        {"render " + kFake + " --size 8x8 -o out.png >&-", "", EBADF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + " " + c.args);
        ToolRun run = runTool(dir, c.args, c.before);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("tamrel-host: cannot write standard output: " + std::string(std::strerror(c.error))
                               + "\n"),
                  std::string::npos)
            << run.err;
    }
}

// Plug-ins print to standard output (the probe its GL start-up lines); the
// tool keeps that out of its results and pictures when a standard
// descriptor is closed too, and with standard error closed it goes nowhere.
TEST(Cli, PlugInOutputStaysOutOfResultsWhenADescriptorIsClosed)
{
    const std::string probe = std::string(HOST_PROBE_DIR) + "/Probe.so";
    if (!exists(probe))
        GTEST_SKIP() << "Probe.so is not built";
    const std::string render = "render '" + probe + "' --size 8x8 -o ";
    HostTest::TempDir dir;
    ToolRun reference = runTool(dir, render + "reference.png");
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    ASSERT_NE(reference.err.find("OpenGL"), std::string::npos) << "the probe prints nothing: " << reference.err;
    const std::string picture = slurp(dir.file("reference.png"));
    ToolRun aboutRun = runTool(dir, "about '" + probe + "'");
    ASSERT_EQ(aboutRun.exitCode, 0) << aboutRun.err;
    const std::string about = aboutRun.out;
    struct Case { std::string args; std::string through; std::string out; };
    const Case cases[] = {
        {render + "/dev/stdout 2>&-", "cat", picture},
        {render + "out.png 2>&-", "", "out.png\n"},
        {"about '" + probe + "' 2>&-", "", about},
        {"about '" + probe + "' <&- 2>&-", "", about},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args + " | " + c.through);
        ToolRun run = runTool(dir, c.args, "", c.through);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.out);
    }
    EXPECT_EQ(slurp(dir.file("out.png")), picture);
}

TEST(Cli, PicturesLargerThanAFrameAreRefusedNamingThem)
{
    HostTest::TempDir dir;
    const int limit = TamrelHost::largestFrameSide();
    const std::string over = " is larger than the " + std::to_string(limit) + "-pixel limit";
    ASSERT_TRUE(HostTest::writeHeaderOnly(dir.file("huge.png"), 65536, 65536));
    TamrelHost::writePng(dir.file("wide.png"), TamrelHost::World(limit + 1, 1, TamrelHost::Depth::Eight));
    struct Case { std::string args; std::string error; };
    const Case cases[] = {
        {"-i huge.png", "tamrel-host: huge.png (65536x65536)" + over + "\n"},
        {"--size 8x8 --layer 'Map Layer=wide.png'",
         "tamrel-host: layer \"Map Layer\": wide.png (" + std::to_string(limit + 1) + "x1)" + over + "\n"},
        // Reduced by the downsample factor, the layer fits.
        {"--size 8x8 --layer 'Map Layer=wide.png' --downsample 2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun run = runTool(dir, "render " + kFake + " " + c.args + " -o out.png");
        if (c.error.empty()) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(unlink(dir.file("out.png").c_str()), 0);
        } else {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
            EXPECT_FALSE(exists(dir.file("out.png")));
        }
    }
}

// A picture whose rows stop short, whatever follows them, fails the command
// with the reason, as the input and as a layer; a folder says it is one.
TEST(Cli, IncompletePicturesAndFoldersAreRefusedWithTheReason)
{
    HostTest::TempDir dir;
    // 64x64 RGBA whose image data is a complete zlib stream of two rows
    // (one stored block of 2 x 257 zero bytes), then the end chunk.
    auto bigEndian = [](unsigned long v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    auto chunk = [&](const std::string& typed) {
        const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size());
        return bigEndian(typed.size() - 4) + typed + bigEndian(crc);
    };
    const unsigned long adler = 1 | (2 * 257) << 16;   // the sums of zero bytes
    std::ofstream(dir.file("short.png"), std::ios::binary)
        << std::string("\x89PNG\r\n\x1a\n", 8) + chunk(std::string("IHDR\0\0\0\x40\0\0\0\x40\x08\x06\0\0\0", 17))
               + chunk(std::string("IDAT\x78\x01\x01\x02\x02\xfd\xfd", 11) + std::string(2 * 257, '\0') + bigEndian(adler))
               + chunk("IEND");
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
    ASSERT_TRUE(HostTest::writeHeaderOnly(dir.file("wide.png"), 1000000, 1000));
    const std::string rowsRead = ": the file ends early, after 582 bytes, with 2 of its 64 rows read\n";
    struct Case { std::string args; std::string error; };
    const Case cases[] = {
        {"-i short.png", "tamrel-host: cannot read short.png" + rowsRead},
        {"--size 8x8 --layer 'Map Layer=short.png'", "tamrel-host: layer \"Map Layer\": cannot read short.png" + rowsRead},
        {"-i folder", "tamrel-host: cannot read folder: it is a folder\n"},
        {"--size 8x8 --layer 'Map Layer=folder'", "tamrel-host: layer \"Map Layer\": cannot read folder: it is a folder\n"},
        // A preview reads a file wider than a frame, but not one with more
        // pixels than the largest frame.
        {"-i wide.png --downsample 64", "tamrel-host: wide.png (1000000x1000) holds more than the "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun run = runTool(dir, "render " + kFake + " " + c.args + " -o out.png");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_FALSE(exists(dir.file("out.png")));
    }
    rmdir(dir.file("folder").c_str());
}

// A picture on standard input, named "-" or /dev/stdin, redirected from a
// file or through a pipe, renders as the file does; one that is no picture
// is named as standard input.
TEST(Cli, PicturesAreReadFromStandardInput)
{
    HostTest::TempDir dir;
    TamrelHost::World picture(9, 5, TamrelHost::Depth::Eight);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            *picture.pixel8(x, y) = {255, A_u_char(x * 28), A_u_char(y * 60), A_u_char(x * y * 6)};
    TamrelHost::writePng(dir.file("in.png"), picture);
    ToolRun fromFile = runTool(dir, "render " + kFake + " -i in.png -o file.png");
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    struct Case { const char* feed; const char* input; const char* redirect; };
    for (const Case& c : {Case{"", "/dev/stdin", "< in.png"}, Case{"cat in.png |", "/dev/stdin", ""},
                          Case{"", "-", "< in.png"}, Case{"cat in.png |", "-", ""}}) {
        const std::string args = "render " + kFake + " -i " + c.input + " -o out.png " + c.redirect;
        ToolRun run = runTool(dir, args, c.feed);
        SCOPED_TRACE(std::string(c.feed) + args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(slurp(dir.file("out.png")), slurp(dir.file("file.png")));
        unlink(dir.file("out.png").c_str());
    }
    ToolRun notAPicture = runTool(dir, "render " + kFake + " -i - -o out.png", "echo text |");
    EXPECT_EQ(notAPicture.exitCode, 1);
    EXPECT_EQ(HostTest::firstLine(notAPicture.err), "tamrel-host: standard input is not a PNG file\n");
    EXPECT_FALSE(exists(dir.file("out.png")));
}
