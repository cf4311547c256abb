#pragma once

#include <glbinding/gl33core/gl.h>

#include "GL/FullFrameQuad.h"
#include "Math/Vec2.h"
#include "Math/Vec2i.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class OpenglShader;

// The jump-flood machinery of the distance maps: a map at 1/scale of a
// layer, two float render textures written in turn, full-map passes and the
// flood itself, which gives every texel the nearest of the seeds a seed pass
// stored (a seed is its own texel centre, never 0; other texels hold 0).
class JumpFlood {
public:
    // What the flood writes into alpha: the seed texture's alpha, or 0.
    enum class Alpha { Zero, Kept };

    explicit JumpFlood(Alpha alpha);
    ~JumpFlood();

    JumpFlood(const JumpFlood&) = delete;
    JumpFlood& operator=(const JumpFlood&) = delete;

    // A program for a full-map pass: the quad's vertex shader and `fragment`.
    static OpenglShader* MakeMapProgram(const char* fragment);

    // Starts a map for a layer of `size` pixels: `scale` (layer pixels a
    // texel, not always whole) kept in 1..4,
    // `levels` in 1..10, the distance limit `distance` / scale (at least
    // kMinimumDistLimit), the map ceil(size / scale) texels (1 to 16384 a
    // side; its textures made anew when that changes), writeTexture() first.
    void begin(const Vec2& size, double scale, int levels, double distance);

    // Draws one full-map pass of `shader` into `target`.
    void runPass(OpenglShader* shader, gl::GLuint target);
    void flip() { mWriteIndex = 1 - mWriteIndex; }

    // Steps 2^levels, ..., 2, 1 from the seeds in readTexture(); the
    // nearest seeds end in readTexture().
    void flood();

    gl::GLuint readTexture() const { return mTextures[1 - mWriteIndex]; }
    gl::GLuint writeTexture() const { return mTextures[mWriteIndex]; }

    const Vec2i& mapSize() const { return mMapSize; }
    double scale() const { return mScale; }
    int levels() const { return mLevels; }
    double distLimit() const { return mDistLimit; }
    FullFrameQuad& quad() { return mQuad; }

    // The smallest distance limit, in map texels: a distance of 0 still
    // divides by a positive number.
    static constexpr double kMinimumDistLimit = 1e-4;

private:
    void ensureTextures(const Vec2i& size);
    void deleteTextures();

    FullFrameQuad mQuad;
    OpenglShader* mFloodShader;
    double mScale = 1.0;
    int mLevels = 4;
    Vec2i mMapSize;
    double mDistLimit = 1.0;
    gl::GLuint mTextures[2] = {0, 0};
    int mWriteIndex = 0;
};

TAMREL_END_NAMESPACE
