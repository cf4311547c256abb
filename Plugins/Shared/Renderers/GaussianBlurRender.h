#pragma once

#include <glbinding/gl33core/gl.h>

#include <cstdint>
#include <string>

#include "GL/FullFrameQuad.h"
#include "GL/GLObjects.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class OpenglShader;

// Separable Gaussian blur in two full-frame passes: vertically into a float
// scratch texture, then horizontally into the caller's texture. The kernel is
// written into generated shader text (see GaussianKernel), rebuilt only when
// the rounded blur scale changes. The scratch texture is kept between draws
// and made again only when the size changes.
class GaussianBlurRender {
public:
    // How the horizontal pass writes its weighted sum.
    enum class Ending {
        // Always the raw sum ("multiplier16bit" is declared, never read).
        RawSum,
        // For a positive "multiplier16bit": scaled by it, moved from the
        // host's ARGB order to RGBA and premultiplied; otherwise the raw sum.
        HostOrderToPremultiplied
    };

    explicit GaussianBlurRender(Ending ending);
    // Frees the program and the scratch texture: call with one of the
    // plug-in's contexts current once a draw has run.
    ~GaussianBlurRender();

    GaussianBlurRender(const GaussianBlurRender&) = delete;
    GaussianBlurRender& operator=(const GaussianBlurRender&) = delete;

    // Sets sigma to round(scale) and marks a rebuild when that changes.
    void setBlurScale(double scale);
    void calculateSampleRadiusAndSigmaFromPixel(float x);

    // The generated texts for the current radius and sigma.
    std::string getVertexFunction() const;
    std::string getFragmentFunction() const;

    // Blurs `source` (a linear-filtered texture of `size` pixels) into
    // `destination` (same size), drawing through `quad`. The vertical pass
    // always keeps the raw sum; the horizontal one applies the ending with
    // `multiplier16bit`.
    void draw(FullFrameQuad& quad, const Vec2& size, gl::GLuint source, gl::GLuint destination,
              float multiplier16bit);

    int64_t radius() const { return sampleRadius; }
    double getSigma() const { return sigma; }
    double getBlurScale() const { return blurScale; }
    bool rebuildPending() const { return needsRebuild; }
    Ending ending() const { return mEnding; }
    // The float scratch texture between the passes (0 before the first draw).
    gl::GLuint scratchTexture() const { return mScratch.get(); }

private:
    void runPass(FullFrameQuad& quad, const Vec2& size, gl::GLuint source, gl::GLuint target, float texelX,
                 float texelY, float multiplier16bit);

    OpenglShader* mShader = nullptr;
    GLTexture mScratch;
    Vec2 mScratchSize;
    Ending mEnding;
    int64_t sampleRadius = 6;
    double sigma = 2.0;
    double blurScale = 2.0;
    bool needsRebuild = true;
    Vec2 viewSize;
};

TAMREL_END_NAMESPACE
