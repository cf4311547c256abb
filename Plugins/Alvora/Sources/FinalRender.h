#pragma once

#include <glbinding/gl33core/gl.h>

#include <memory>

#include "GL/FullFrameQuad.h"
#include "GL/OpenglShader.h"
#include "HostApi.h"
#include "Math/Color.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The chroma key: one full-frame pass that makes transparent the pixels whose
// chroma lies near the key colour's, with a soft edge, and pulls partly keyed
// pixels towards their luma grey to remove colour spill.
class FinalRender {
public:
    // The parameters' defaults (slider values as the host gives them).
    static constexpr double kDefaultSimilarity = 80.0;
    static constexpr double kDefaultSmoothness = 70.0;
    static constexpr double kDefaultSpill = 100.0;

    // No OpenGL work: the program is built on its first use.
    FinalRender();
    // Frees the program and the quad: call with one of the plug-in's contexts
    // current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Reads the parameters and the key's chroma. A failed read keeps the
    // previous value; the result tells whether every read succeeded.
    bool prepare(PF_InData* in_data, PF_OutData* out_data);
    // Keys the uploaded `texture` (size pixels) into the current render
    // target, premultiplied.
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    // (Cb, Cr) of a colour through the BT.709 studio-range matrix.
    static Vec2 ChromaOf(const Color& color);

    const Vec2& keyChroma() const { return mKeyChroma; }
    const Color& keyColor() const { return mKeyColor; }
    double similarity() const { return mSimilarity; }
    double smoothness() const { return mSmoothness; }
    double spill() const { return mSpill; }

private:
    FullFrameQuad mQuad;
    std::unique_ptr<OpenglShader> mShader;
    Color mKeyColor{0.0, 1.0, 0.0, 1.0};
    Vec2 mKeyChroma = ChromaOf(mKeyColor);
    double mSimilarity = kDefaultSimilarity;
    double mSmoothness = kDefaultSmoothness;
    double mSpill = kDefaultSpill;
};

TAMREL_END_NAMESPACE
