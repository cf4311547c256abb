#pragma once

#include <glbinding/gl33core/gl.h>

#include <cstdint>
#include <memory>
#include <string>

#include "GL/FullFrameQuad.h"
#include "GL/GLObjects.h"
#include "GL/OpenglShader.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The bloom's separable Gaussian blur: a vertical pass into an 8-bit
// intermediate texture, then a horizontal pass into the caller's target. The
// kernel, its radius rule and its shader text come from the shared kernel
// generator; this variant adds an optional luma threshold to the first pass
// and reads every tap through "readTexture".
//
// With the threshold, the first pass keeps only texels whose luma (in RGBA
// order) is above the threshold and premultiplies them, so what it leaves is
// premultiplied colour in the uploaded channel order (texture red = alpha).
// Every later read (its second pass, the smaller layers) blurs that as it is.
class GaussianBlurRender {
public:
    explicit GaussianBlurRender(bool useThreshold);
    // Frees the program, quad and intermediate texture: call with one of the
    // plug-in's contexts current.
    ~GaussianBlurRender();

    GaussianBlurRender(const GaussianBlurRender&) = delete;
    GaussianBlurRender& operator=(const GaussianBlurRender&) = delete;

    // Takes the rounded scale as the sigma; the program is regenerated only
    // when the rounded value changes.
    void setBlurScale(double scale);
    void calculateSampleRadiusAndSigmaFromPixel(float pixel);
    int radius() const { return int(blurScale); }

    // Blurs `source` into `target`, both `size` pixels (a source of another
    // size is read through linear filtering at the target's texel grid).
    // `threshold` is the luma a texel must pass in the first pass; only the
    // thresholding variant reads it.
    void draw(const Vec2& size, gl::GLuint source, gl::GLuint target, double threshold);

    std::string getVertexFunction();
    std::string getFragmentFunction();

    int64_t getSampleRadius() const { return sampleRadius; }
    double getSigma() const { return sigma; }
    bool getNeedsRebuild() const { return needsRebuild; }
    bool getUseThreshold() const { return useThreshold; }

private:
    void drawPass(gl::GLuint source, gl::GLuint target, const Vec2& texelOffset, float threshold);

    std::unique_ptr<OpenglShader> mShader;
    FullFrameQuad mQuad;
    GLTexture mIntermediateTexture;
    Vec2 maxOffset;
    int64_t sampleRadius = 4;
    double sigma = 2.0;
    double blurScale = 2.0;
    bool needsRebuild = true;
    bool useThreshold;
    Vec2 viewSize;
};

TAMREL_END_NAMESPACE
