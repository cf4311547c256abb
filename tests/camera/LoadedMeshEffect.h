#pragma once
// A 3D mesh plug-in loaded afresh in the stand-in host (each load has its
// own renderer singleton, so the mesh state of one test does not reach the
// next), with the setters of every loaded plug-in.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "TamrelHost/TamrelHost.h"
#include "support/FreshLibrary.h"
#include "support/LoadedPlugin.h"

namespace MeshEffectTest {

class LoadedMeshEffect : public TamrelTest::LoadedPlugin {
public:
    // `library` is a fresh load (FreshLibrary).
    explicit LoadedMeshEffect(std::shared_ptr<TamrelHost::PluginLibrary> library)
        : LoadedPlugin(std::move(library), 8)
    {
    }

    void setLayerSelf(int index)
    {
        TamrelHost::LayerChoice choice;
        choice.kind = TamrelHost::LayerChoice::Self;
        effect().setLayer(index, choice);
    }
};

// A fresh copy of `deliverable` loaded, under a name of its own.
inline std::unique_ptr<LoadedMeshEffect> LoadFresh(const std::string& deliverable)
{
    return std::unique_ptr<LoadedMeshEffect>(new LoadedMeshEffect(TamrelTest::FreshLibrary(deliverable)));
}

// A picture of 4 x 4 blocks in sixteen distinct colours, all with `alpha`.
inline TamrelHost::World BlockPattern(int width, int height, A_u_char alpha = 255)
{
    static const A_u_char kColours[16][3] = {
        {230, 25, 75},  {60, 180, 75},  {255, 225, 25}, {0, 130, 200},  {245, 130, 48}, {145, 30, 180},
        {70, 240, 240}, {240, 50, 230}, {210, 245, 60}, {250, 190, 212}, {0, 128, 128}, {220, 190, 255},
        {170, 110, 40}, {255, 250, 200}, {128, 0, 0},   {0, 0, 128}};
    TamrelHost::World world(width, height, TamrelHost::Depth::Eight, 12);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const A_u_char* c = kColours[(y * 4 / height) * 4 + x * 4 / width];
            *world.pixel8(x, y) = PF_Pixel8{alpha, c[0], c[1], c[2]};
        }
    return world;
}

// A picture of one colour.
inline std::shared_ptr<TamrelHost::World> Solid(int width, int height, A_u_char r, A_u_char g, A_u_char b,
                                                A_u_char a = 255)
{
    auto world = std::make_shared<TamrelHost::World>(width, height, TamrelHost::Depth::Eight, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *world->pixel8(x, y) = PF_Pixel8{a, r, g, b};
    return world;
}

} // namespace MeshEffectTest
