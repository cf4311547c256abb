/*
 * Stateless helpers for frame tests: they open a plug-in library if its file exists, run work on a
 * fresh thread, and fill, compare or count the pixels of 8-bit worlds.
 */
#include "FrameTestSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace FrameTest {

// A missing file gives null without trying to load it; an existing one goes to open, whose result
// is returned unchanged.
std::shared_ptr<TamrelHost::PluginLibrary> OpenIfBuilt(const std::string& folder, const std::string& name)
{
    const std::string path = folder + "/" + name + ".so";
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return nullptr;
    return TamrelHost::PluginLibrary::open(path);
}

std::string PluginFolder() { return TAMREL_PLUGIN_DIR; }
std::string ProbeFolder() { return FRAME_PROBE_DIR; }

// Compares only the area both worlds share, and gives 0 if there is none. The result is the
// largest gap in a single channel, not a sum: red 10 against 14 and blue 200 against 190 give 10.
int MaxDifference8(const TamrelHost::World& a, const TamrelHost::World& b)
{
    int worst = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const PF_Pixel8 p = *a.pixel8(x, y), q = *b.pixel8(x, y);
            worst = std::max({worst, std::abs(p.alpha - q.alpha), std::abs(p.red - q.red),
                              std::abs(p.green - q.green), std::abs(p.blue - q.blue)});
        }
    return worst;
}

void OnNewThread(const std::function<void()>& work)
{
    std::thread thread(work);
    // Waiting here keeps whatever work refers to alive until it has finished.
    thread.join();
}

void FillOpaquePattern(TamrelHost::World& world)
{
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) {
            PF_Pixel8& p = *world.pixel8(x, y);
            p.alpha = 255;
            // The remainder keeps each channel within a byte: pixel (3, 2) gets red 133, green 221
            // and blue 273 - 256 = 17.
            p.red = static_cast<A_u_char>((x * 37 + y * 11) % 256);
            p.green = static_cast<A_u_char>((x * 13 + y * 71 + 40) % 256);
            p.blue = static_cast<A_u_char>((x * 5 + y * 29 + 200) % 256);
        }
}

void FillBytes(TamrelHost::World& world, uint8_t value)
{
    // Four one-byte channels per pixel; bytes of a row beyond its width are left alone.
    for (int y = 0; y < world.height(); ++y)
        std::fill(world.row(y), world.row(y) + world.width() * 4, value);
}

int CountPixelsOfBytes(const TamrelHost::World& world, uint8_t value)
{
    int count = 0;
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) {
            const PF_Pixel8 p = *world.pixel8(x, y);
            // Adds 1 only if all four channels match, so right after FillBytes with the same value
            // the count is width times height.
            count += p.alpha == value && p.red == value && p.green == value && p.blue == value;
        }
    return count;
}

} // namespace FrameTest
