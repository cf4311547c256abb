// A picture that does not fit in memory is reported by name and size, with
// exit code 1 from the tool, rather than as a bare std::bad_alloc. Memory
// runs out for real: the address space of a child process is limited.
// Where it must run out at one place, operator new is made to fail there.
#include <dirent.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddressSanitizer.h"
#include "ChildProcess.h"
#include "HostTestSupport.h"
#include "PngChunkUse.h"
#include "SeededRandom.h"
#include "ToolRun.h"
#include "TamrelHost/HostError.h"
#include "TamrelHost/PngIO.h"
#include "TamrelHost/World.h"
#include "support/FailingAllocations.h"

// AddressSanitizer reserves terabytes of address space at start, so a
// process under an address-space limit cannot run at all.
#ifdef TAMREL_TEST_ASAN
#define SKIP_UNDER_ASAN() GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer"
#else
#define SKIP_UNDER_ASAN() (void)0
#endif

using namespace TamrelHost;

namespace {

constexpr unsigned long long kMiB = 1024ull * 1024ull;
constexpr unsigned long long kGiB = 1024ull * kMiB;

using HostTest::slurp;
using HostTest::ToolRun;

// A flat grey 8-bit RGBA PNG, written a row at a time and compressed fast:
// a picture large in pixels but small on disk.
void writeFlatPng(const std::string& path, int width, int height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ASSERT_FALSE(setjmp(png_jmpbuf(png)));
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 4, 128);
    for (int y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// The address space this process uses now.
unsigned long long addressSpaceInUse()
{
    unsigned long long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
}

// Runs `body` in a child process whose address space may grow by only
// `headroom` bytes beyond what it uses when the body starts; returns the
// message the HostError it throws carries ("" when it throws none).
std::string messageUnderLimit(unsigned long long headroom, const std::function<void()>& body)
{
    const HostTest::ChildEnd end = HostTest::runInChild([&] {
        const rlimit limit = {addressSpaceInUse() + headroom, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &limit);
        body();
    });
    EXPECT_TRUE(HostTest::endedWell(end)) << "the child did not end normally: " << end.status;
    return end.message;
}

// The descriptors of this process open on `path`.
int descriptorsOn(const std::string& path)
{
    int count = 0;
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return -1;
    while (dirent* entry = readdir(folder)) {
        char target[4096];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof(target));
        if (length > 0 && std::string(target, static_cast<size_t>(length)) == path)
            ++count;
    }
    closedir(folder);
    return count;
}

// tamrel-host in `dir` with `args`, its address space limited to
// `limitBytes`. Mesa's rasteriser keeps to two threads, whose stacks then
// take little of the limit.
ToolRun runToolUnderLimit(const HostTest::TempDir& dir, const std::string& args, unsigned long long limitBytes)
{
    return HostTest::runTool(dir, args, "ulimit -v " + std::to_string(limitBytes / 1024) + " && LP_NUM_THREADS=2");
}

} // namespace

TEST(OutOfMemory, RenderNamesThePictureItCannotAllocateAndExitsWith1)
{
    SKIP_UNDER_ASAN();
    HostTest::TempDir dir;
    // 16384 x 16384 float pixels take 4 GiB (each row padded by 16 bytes),
    // more than the whole limit; the file's rows, 1 GiB, fit.
    writeFlatPng(dir.file("big.png"), 16384, 16384);
    const std::string fake = "'" + HostTest::fakeEffectPath() + "'";
    struct Case {
        std::string args;
        std::string error;
    };
    const Case cases[] = {
        {"render " + fake + " --depth 32 --size 16384x16384 -o out.png",
         "tamrel-host: cannot allocate the sample frame (16384x16384, 32-bit float RGBA, 4.0 GiB)\n"},
        {"render " + fake + " --depth 32 -i big.png -o out.png",
         "tamrel-host: cannot allocate the picture of big.png (16384x16384, 32-bit float RGBA, 4.0 GiB)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = runToolUnderLimit(dir, c.args, 3 * kGiB);
        EXPECT_EQ(run.exitCode, 1);
        // The tool's own line comes last, after anything the driver printed.
        const size_t last = run.err.rfind('\n', run.err.size() >= 2 ? run.err.size() - 2 : 0);
        EXPECT_EQ(last == std::string::npos ? run.err : run.err.substr(last + 1), c.error) << run.err;
        EXPECT_FALSE(std::ifstream(dir.file("out.png")).good());
    }
}

TEST(OutOfMemory, PngRowsThatDoNotFitNameTheFileAndTheirSize)
{
    SKIP_UNDER_ASAN();
    HostTest::TempDir dir;
    const std::string path = dir.file("wide.png");
    // 16384 x 4096 8-bit pixels: 256 MiB of rows, four times the headroom.
    writeFlatPng(path, 16384, 4096);

    const std::string read = messageUnderLimit(64 * kMiB, [&] { readPng(path, Depth::Eight, 0, 16384, 16384); });
    const std::string readStart =
        "cannot read " + path + ": out of memory for its rows (16384x4096, 8-bit RGBA, 256.0 MiB), with ";
    EXPECT_EQ(read.substr(0, readStart.size()), readStart) << read;

    // The world is made before the limit bites (the child shares it): only
    // the file's rows fail.
    const World world(16384, 4096, Depth::Eight);
    const std::string out = dir.file("out.png");
    const std::string written = messageUnderLimit(64 * kMiB, [&] { writePng(out, world); });
    EXPECT_EQ(written, "cannot allocate the rows of " + out + " (16384x4096, 8-bit RGBA, 256.0 MiB)");
    EXPECT_FALSE(std::ifstream(out).good());
}

// Memory that runs out while the encoded bytes are held for the file fails
// the write, named, rather than throwing through libpng's C code.
TEST(OutOfMemory, EncodedBytesThatDoNotFitFailTheWriteByName)
{
    HostTest::TempDir dir;
    // Noise encodes to about its own 256 KiB, so the bytes held for the
    // file outgrow the 8 KiB allowed below, while the rows (1 KiB each, and
    // 6 KiB for the list of them) fit.
    World world(256, 256, Depth::Eight);
    HostTest::SeededRandom random(11);
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x)
            *world.pixel8(x, y) = {random.byte(), random.byte(), random.byte(), random.byte()};
    const std::string out = dir.file("out.png");
    std::string message;
    {
        const TestSupport::FailingAllocations failing(8 * 1024);
        try {
            writePng(out, world);
        } catch (const HostError& error) {
            message = error.what();
        } catch (const std::bad_alloc&) {
            message = "a bare std::bad_alloc";
        }
    }
    EXPECT_EQ(message, "cannot write " + out + ": out of memory for its encoded bytes");
    EXPECT_TRUE(dir.files().empty());
}

// Running out of memory while the file is open leaves no descriptor open
// on it. Requests smaller than a chunk libpng takes whole still succeed:
// the copies of the path, made before the file is opened, and the bytes
// peeked at its start. The decoder's buffer, which holds such a chunk and
// is asked for after the opening but before libpng runs, is the first to
// fail, so its std::bad_alloc leaves readPng with the file still open.
TEST(OutOfMemory, AReadThatRunsOutOfMemoryClosesTheFile)
{
    HostTest::TempDir dir;
    const std::string path = dir.file("small.png");
    writePng(path, World(8, 8, Depth::Eight));
    const size_t failingFrom = kLargestSmallChunk;
    ASSERT_LT(path.size(), failingFrom / 2) << "the path's own copies would fail before the file is opened";
    bool outOfMemory = false;
    std::string message;
    {
        const TestSupport::FailingAllocations failing(failingFrom);
        try {
            readPng(path, Depth::Eight, 0, 8, 8);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        } catch (const HostError& error) {
            message = error.what();
        }
    }
    EXPECT_TRUE(outOfMemory) << (message.empty() ? "the read succeeded" : message);
    EXPECT_EQ(descriptorsOn(path), 0);
}
