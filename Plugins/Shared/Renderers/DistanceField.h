#pragma once

#include <glbinding/gl33core/gl.h>

#include "GL/FullFrameQuad.h"
#include "Math/Vec2.h"
#include "Math/Vec2i.h"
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

    gl::GLuint readTexture() const { return textures[1 - writeIndex]; }
    gl::GLuint writeTexture() const { return textures[writeIndex]; }
    gl::GLuint extrudeTexture() const { return textures[2]; }

    const Vec2i& getMapSize() const { return mapSize; }
    int getScale() const { return scale; }
    int getLevels() const { return levels; }
    double getDistLimit() const { return distLimit; }

    // The smallest distance limit, in map texels: a distance of 0 still
    // divides by a positive number (seeds stay at height 0).
    static constexpr double kMinimumDistLimit = 1e-4;

private:
    void ensureTextures(const Vec2i& size);
    void deleteTextures();
    // Draws one full-map pass of `shader` into `target`.
    void runPass(OpenglShader* shader, gl::GLuint target);
    void flip() { writeIndex = 1 - writeIndex; }

    FullFrameQuad mQuad;
    OpenglShader* mSeedShader;
    OpenglShader* mJumpFloodShader;
    OpenglShader* mDistanceShader;
    GaussianBlurRender* mBlurRender;
    OpenglShader* mExtrudeShader;
    int scale = 1;
    int levels = 4;
    Vec2i mapSize;
    double distLimit = 1.0;
    gl::GLuint textures[3] = {0, 0, 0};
    int writeIndex = 0;
};

TAMREL_END_NAMESPACE
