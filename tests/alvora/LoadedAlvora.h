#pragma once
// The chroma key plug-in loaded in the stand-in host, set up with its
// parameters, and its frames against the CPU reference.

#include <fstream>
#include <string>

#include "ChromaKeyReference.h"
#include "TamrelHost/TamrelHost.h"
#include "support/LoadedPlugin.h"
#include "support/PictureCompare.h"

namespace AlvoraTest {

enum { kKeyColor = 1, kSimilarity = 2, kSmoothness = 3, kSpill = 4 };

inline std::string PluginPath() { return TamrelTest::PluginPath("Alvora"); }

// Copies the plug-in (and its description) under another name, so that it
// loads afresh with its own statics. The host keeps the copy loaded until
// the process ends, as the plug-in's process-wide singletons expect.
inline std::string FreshCopy(const std::string& name)
{
    const std::string base = std::string(TAMREL_BINARY_DIR) + "/tests/alvora/" + name;
    for (const char* ext : {".so", ".desc"}) {
        std::ifstream in(std::string(TAMREL_PLUGIN_DIR) + "/Alvora" + ext, std::ios::binary);
        std::ofstream out(base + ext, std::ios::binary);
        out << in.rdbuf();
    }
    return base + ".so";
}

class LoadedAlvora : public TamrelTest::LoadedPlugin {
public:
    explicit LoadedAlvora(const std::string& path = PluginPath()) : LoadedPlugin(TamrelHost::PluginLibrary::open(path))
    {
    }

    void setSliders(double similarity, double smoothness, double spill)
    {
        setFloat(kSimilarity, similarity);
        setFloat(kSmoothness, smoothness);
        setFloat(kSpill, spill);
    }
    void setKey(A_u_char red, A_u_char green, A_u_char blue) { setColor(kKeyColor, red, green, blue); }
    void setDefaults()
    {
        setSliders(80, 70, 100);
        setKey(0, 255, 0);
    }
};

// Row padding of every world in these tests (not a whole number of pixels).
constexpr int kPaddingBytes = 12;

// An 8-bit world with padded rows.
inline TamrelHost::World MakeWorld(int width, int height)
{
    return TamrelHost::World(width, height, TamrelHost::Depth::Eight, kPaddingBytes);
}

inline void SetPixel(TamrelHost::World& world, int x, int y, A_u_char r, A_u_char g, A_u_char b,
                     A_u_char a = 255)
{
    *world.pixel8(x, y) = PF_Pixel8{a, r, g, b};
}

using TamrelTest::Difference;

// Straight channels of the output against the reference over a rectangle,
// in 8-bit levels.
inline Difference Compare(const TamrelHost::World& output, const ChromaKeyReference::Image& input,
                          const ChromaKeyReference::Settings& settings, int x0, int y0, int x1, int y1)
{
    return TamrelTest::CompareStraight(
        output, [&](int x, int y) { return ChromaKeyReference::expectedOutput(input, x, y, settings); },
        TamrelTest::Within(x0, y0, x1, y1));
}

} // namespace AlvoraTest
