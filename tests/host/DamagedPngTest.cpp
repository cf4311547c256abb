// Thousands of damaged copies of small, sound PNG files, made from a fixed
// seed: each must be read whole at its header's size, as the sound
// picture's pixels where the damage cannot reach them, or refused with a
// message. One test per picture and kind of damage, so that a crash names
// its group; with TAMREL_DAMAGED_PNG_DIR set, every copy is kept there under
// its own name and named on stderr before it is read.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "DamagedPngMaker.h"
#include "HostTestSupport.h"
#include "TamrelHost/FrameLimit.h"
#include "TamrelHost/HostError.h"
#include "TamrelHost/PngIO.h"

using namespace HostTest;
using TamrelHost::Depth;
using TamrelHost::World;

namespace {

// The driver's usual limit, given as the side and the largest frame so that
// no GL context is asked for it.
const int largestSide = 16384;

struct DamageGroup {
    size_t picture;
    Damage damage;
};

std::vector<DamageGroup> allGroups()
{
    // Chunks of megabytes for a few pictures only, to keep the time down:
    // one with its image data in many chunks, an interlaced palette, 16 bits.
    const std::set<std::string> withBigChunks = {"Rgba8", "Palette8Adam7", "Grey16"};
    std::vector<DamageGroup> groups;
    for (size_t p = 0; p < goodPngPictures().size(); ++p)
        for (Damage damage : allDamages())
            if (damage != Damage::OversizedChunks || withBigChunks.count(goodPngPictures()[p].name))
                groups.push_back({p, damage});
    return groups;
}

std::string groupName(const testing::TestParamInfo<DamageGroup>& info)
{
    return goodPngPictures()[info.param.picture].name + "_" + nameOf(info.param.damage);
}

std::string describe(const PF_Pixel16& p)
{
    return std::to_string(p.red) + "," + std::to_string(p.green) + "," + std::to_string(p.blue) + ","
           + std::to_string(p.alpha);
}

bool same(const PF_Pixel16& a, const PF_Pixel16& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// What is wrong with how a copy was read (empty: nothing).
std::string faultOf(const GoodPngPicture& good, Verdict verdict, const World* world, const std::string& refusal)
{
    if (!world) {
        if (refusal.empty())
            return "refused without a message";
        if (verdict == Verdict::Pixels)
            return "a sound file refused: " + refusal;
        return "";
    }
    if (verdict == Verdict::Refused)
        return "read although some of its rows never arrive";
    if (world->width() != good.width || world->height() != good.height)
        return "read at " + std::to_string(world->width()) + "x" + std::to_string(world->height()) + ", its header says "
               + std::to_string(good.width) + "x" + std::to_string(good.height);
    for (int y = 0; y < good.height; ++y) {
        for (int x = 0; x < good.width; ++x) {
            const PF_Pixel16& pixel = *world->pixel16(x, y);
            const PF_Pixel16& sound = good.pixels[static_cast<size_t>(y) * good.width + x];
            const std::string at = "pixel " + std::to_string(x) + "," + std::to_string(y) + " reads " + describe(pixel);
            if (verdict != Verdict::SizeIfRead) {
                if (!same(pixel, sound))
                    return at + ", the sound picture's is " + describe(sound);
                continue;
            }
            // Whatever the rows hold, a file without alpha reads opaque, a
            // grey one grey, and a palette one as its palette's colours or
            // opaque black. Rows that never arrived would read clear black.
            if (good.isPalette()) {
                bool known = pixel.red == 0 && pixel.green == 0 && pixel.blue == 0 && pixel.alpha == PF_MAX_CHAN16;
                for (const PF_Pixel16& colour : good.colours)
                    known = known || (pixel.red == colour.red && pixel.green == colour.green && pixel.blue == colour.blue);
                if (!known)
                    return at + ", a colour not in the palette";
            } else if (!good.hasAlphaChannel() && pixel.alpha != PF_MAX_CHAN16) {
                return at + ", not opaque";
            } else if (good.isGrey() && (pixel.red != pixel.green || pixel.green != pixel.blue)) {
                return at + ", not grey";
            }
        }
    }
    return "";
}

bool writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// Whether a GL driver has started in this process: Mesa's EGL vendor
// library or its DRI or gallium driver is mapped.
bool driverMapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        for (const char* name : {"libEGL_mesa", "_dri.so", "libgallium"})
            if (line.find(name) != std::string::npos)
                return true;
    return false;
}

class DamagedPngFile : public testing::TestWithParam<DamageGroup> {};

} // namespace

TEST(DamagedPngFile, SoundPicturesReadAsTheirPixels)
{
    TempDir dir;
    for (const GoodPngPicture& good : goodPngPictures()) {
        SCOPED_TRACE(good.name);
        ASSERT_TRUE(writeFile(dir.file("good.png"), good.file));
        const World world = TamrelHost::readPng(dir.file("good.png"), Depth::Sixteen, 0, largestSide, largestSide);
        EXPECT_EQ(faultOf(good, Verdict::Pixels, &world, ""), "");
    }
}

// With the side and the largest frame given, reading starts no GL driver,
// whose limits would then decide what a copy shows. A child process reads,
// then asks the driver's limit itself, to see that starting the driver
// shows (no driver here to start: skipped).
TEST(DamagedPngFile, ReadingWithTheLimitsGivenStartsNoDriver)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("good.png"), goodPngPictures()[0].file));
    enum Outcome { NoDriver, DriverStartedByReading, DriverNeverShows, DriverStartedBefore, ReadingFailed };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Outcome outcome = DriverStartedBefore;
        try {
            if (!driverMapped()) {
                TamrelHost::readPng(dir.file("good.png"), Depth::Sixteen, 0, largestSide, largestSide);
                if (driverMapped()) {
                    outcome = DriverStartedByReading;
                } else {
                    TamrelHost::largestFrameSide();
                    outcome = driverMapped() ? NoDriver : DriverNeverShows;
                }
            }
        } catch (...) {
            outcome = ReadingFailed;
        }
        _exit(outcome);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended with status " << status;
    const int outcome = WEXITSTATUS(status);
    if (outcome == DriverNeverShows)
        GTEST_SKIP() << "no GL driver shows in this process's maps, even when asked for its limit";
    const char* const said[] = {"", "reading started the GL driver", "", "the driver had started before reading",
                                "reading failed"};
    EXPECT_EQ(outcome, NoDriver) << (outcome < 5 ? said[outcome] : "the child ended otherwise");
}

TEST_P(DamagedPngFile, IsReadWholeOrRefused)
{
    const GoodPngPicture& good = goodPngPictures()[GetParam().picture];
    const Damage damage = GetParam().damage;
    const uint32_t seed = static_cast<uint32_t>(1000 * GetParam().picture) + static_cast<uint32_t>(damage);
    const std::vector<DamagedPng> copies = damagedCopies(good, damage, seed);
    ASSERT_FALSE(copies.empty());

    const char* keepIn = std::getenv("TAMREL_DAMAGED_PNG_DIR");
    TempDir dir;
    const std::string folder = keepIn && *keepIn ? keepIn : dir.path();
    int faults = 0;
    for (size_t i = 0; i < copies.size(); ++i) {
        const DamagedPng& copy = copies[i];
        const std::string number = std::to_string(i);
        const std::string caseName = good.name + "-" + nameOf(damage) + "-" + std::string(4 - std::min<size_t>(4, number.size()), '0') + number;
        // Named by its case, a copy that crashes the reader stays behind.
        const std::string path = folder + "/" + caseName + ".png";
        ASSERT_TRUE(writeFile(path, copy.file)) << path;
        if (keepIn && *keepIn) {
            std::fprintf(stderr, "reading %s: %s\n", path.c_str(), copy.name.c_str());
            std::fflush(stderr);
        }
        std::string fault;
        try {
            const World world = TamrelHost::readPng(path, Depth::Sixteen, 0, largestSide, largestSide);
            fault = faultOf(good, copy.verdict, &world, "");
        } catch (const TamrelHost::HostError& error) {
            fault = faultOf(good, copy.verdict, nullptr, error.what());
        } catch (const std::exception& error) {
            fault = std::string("threw other than HostError: ") + error.what();
        }
        if (!keepIn || !*keepIn)
            unlink(path.c_str());
        if (!fault.empty() && ++faults <= 5)
            ADD_FAILURE() << caseName << " (" << copy.name << "): " << fault;
    }
    EXPECT_EQ(faults, 0) << "of the " << copies.size() << " copies";
}

INSTANTIATE_TEST_SUITE_P(Copies, DamagedPngFile, testing::ValuesIn(allGroups()), groupName);
