#pragma once

#include <glbinding/gl33core/gl.h>

#include "Math/Vec2.h"
#include "Math/Vec2i.h"
#include "Renderers/JumpFlood.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class GaussianBlurRender;
class OpenglShader;

// The neon's distance map: for every texel of a map at 1/scale of the layer
// size, the distance to the layer's shape (alpha 0.9 and above), measured
// by jump flooding from inside it to the nearest texel that is not opaque
// (inner distance) or from outside it to the nearest opaque texel (outer
// distance). The distance d, in units of the caller's distance, is stored
// gamma-encoded and squared, (d^(1/2.2))^2, in the red channel; smoothing
// blurs the encoded distance before it is squared.
class DistanceField {
public:
    enum Type { InnerDistance = 0, OuterDistance = 1 };

    DistanceField();
    ~DistanceField();

    DistanceField(const DistanceField&) = delete;
    DistanceField& operator=(const DistanceField&) = delete;

    // `source` is a layer texture of `size` pixels in the host's ARGB order.
    // `scale` (1..4 layer pixels a texel, not always whole) reduces the map,
    // `levels` (1..10) sets the largest jump (2^levels texels), `distance`
    // is the layer distance that maps to 1.0,
    // `blur` the smoothing sigma in map texels (none below 1). The map ends
    // in readTexture().
    void draw(gl::GLuint source, const Vec2& size, double scale, int levels, Type type, double distance, double blur);

    gl::GLuint readTexture() const { return mFlood.readTexture(); }
    gl::GLuint writeTexture() const { return mFlood.writeTexture(); }

    const Vec2i& getMapSize() const { return mFlood.mapSize(); }
    double getScale() const { return mFlood.scale(); }
    int getLevels() const { return mFlood.levels(); }
    double getDistLimit() const { return mFlood.distLimit(); }

    // The smallest distance limit, in map texels: a distance of 0 still
    // divides by a positive number (seeds stay at 0).
    static constexpr double kMinimumDistLimit = JumpFlood::kMinimumDistLimit;

private:
    JumpFlood mFlood;
    OpenglShader* mSeedShader;
    OpenglShader* mDistanceShader;
    GaussianBlurRender* mBlurRender;
};

TAMREL_END_NAMESPACE
