#pragma once

#include <glbinding/gl33core/gl.h>

#include "Math/Vec2.h"
#include "Math/Vec2i.h"
#include "Renderers/JumpFlood.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class GaussianBlurRender;
class OpenglShader;

// A height map from a layer's alpha: for every texel of a map at 1/scale of
// the layer size, the distance to the nearest transparent pixel (alpha below
// 0.01), found by jump flooding, divided by a distance limit and weighted by
// the texel's alpha; optionally smoothed by a Gaussian blur and smeared
// radially away from a centre (extrude).
class DistanceField {
public:
    DistanceField();
    ~DistanceField();

    DistanceField(const DistanceField&) = delete;
    DistanceField& operator=(const DistanceField&) = delete;

    // `source` is a layer texture of `size` pixels in the host's ARGB order.
    // `scale` (1..4) reduces the map, `levels` (1..10) sets the largest jump
    // (2^levels texels), `distance` is the layer distance that maps to
    // height 1.0, `blur` the smoothing sigma in map texels (none below 1),
    // `extrude` the smear amount (none below 1) around `center` (map pixels).
    // The height map ends in readTexture() as (h, h, h, 1); the extrude
    // result in extrudeTexture().
    void draw(gl::GLuint source, const Vec2& size, int scale, int levels, double distance, double blur,
              double extrude, Vec2 center);

    gl::GLuint readTexture() const { return mFlood.readTexture(); }
    gl::GLuint writeTexture() const { return mFlood.writeTexture(); }
    gl::GLuint extrudeTexture() const { return mExtrudeTexture; }

    const Vec2i& getMapSize() const { return mFlood.mapSize(); }
    int getScale() const { return static_cast<int>(mFlood.scale()); }
    int getLevels() const { return mFlood.levels(); }
    double getDistLimit() const { return mFlood.distLimit(); }

    // The smallest distance limit, in map texels: a distance of 0 still
    // divides by a positive number (seeds stay at height 0).
    static constexpr double kMinimumDistLimit = JumpFlood::kMinimumDistLimit;

private:
    // The extrude target, made anew when the map size changes.
    void ensureExtrudeTexture();
    void deleteExtrudeTexture();

    JumpFlood mFlood;
    OpenglShader* mSeedShader;
    OpenglShader* mDistanceShader;
    GaussianBlurRender* mBlurRender;
    OpenglShader* mExtrudeShader;
    gl::GLuint mExtrudeTexture = 0;
    Vec2i mExtrudeSize;
};

TAMREL_END_NAMESPACE
