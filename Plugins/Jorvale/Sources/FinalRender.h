#pragma once

#include <glbinding/gl33core/gl.h>

#include <map>
#include <memory>
#include <vector>

#include "FillParams.h"
#include "GL/FullFrameQuad.h"
#include "GL/OpenglShader.h"
#include "HostApi.h"
#include "Math/Color.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The fill: one full-frame pass painting a solid colour or a gradient of 2 to
// 11 stops (linear, radial around a centre seen from a focal point, or a
// sweep) over the opaque part of the layer, combined with the layer's colour
// in one of six blend modes. The fragment program is put together for the
// fill type and blend mode and rebuilt when either changes.
class FinalRender {
public:
    // No OpenGL work: the program and the quad are made by the first draw.
    FinalRender();
    // Frees the program and the quad: call with one of the plug-in's
    // contexts current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Adds one stop. A position already present (exact float equality) keeps
    // its first place and takes the later colour.
    void insertColorRecord(float position, Color const& color);

    // Reads the parameters of the current frame; the result tells whether
    // every read succeeded (what failed keeps the fallbacks of each step).
    bool prepare(PF_InData* in_data, PF_OutData* out_data);
    // Makes the program for the current fill type and blend mode when none
    // exists.
    void buildShader();
    // Draws the fill of `texture` (the layer, host ARGB) into the current
    // render target, premultiplied.
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    // The stops in ascending position: colours (r, g, b, a) and positions.
    void sortedStops(std::vector<float>& colors, std::vector<float>& positions) const;

    int fillType() const { return mFillType; }
    int blendMode() const { return mBlendMode; }
    const Vec2& extent() const { return mExtent; }
    const Vec2& complexPoint() const { return mComplexPoint; }
    double radius() const { return mRadius; }
    size_t stopCount() const { return mColorIndex.size(); }
    bool hasShader() const { return mShader != nullptr; }

private:
    void dropShader() { mShader.reset(); }
    void readGeometry(PF_InData* in_data, PF_OutData* out_data, bool& allRead);
    void readStops(PF_InData* in_data, PF_OutData* out_data, bool& allRead);

    FullFrameQuad mQuad;                    // vertex array per context, shared buffer
    std::unique_ptr<OpenglShader> mShader;  // for mFillType and mBlendMode; null when none is built
    int mFillType = FillParams::kSolid;
    int mBlendMode = FillParams::kNormal;
    Vec2 mExtent;         // linear: end point; radial: focal point (pixels)
    double mRadius = FillParams::kDefaultRadius;
    Vec2 mComplexPoint;   // linear: start point; radial and sweep: centre (pixels)
    std::map<float, unsigned> mColorIndex;   // stop position -> index in mColors
    std::vector<Color> mColors;              // in the order first inserted
};

TAMREL_END_NAMESPACE
