#pragma once

#include <glbinding/gl33core/gl.h>

#include "GL/FullFrameQuad.h"
#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class OpenglShader;

// The skin retouch: pixels whose hue lies near that of skin are smoothed by
// an edge-keeping filter, then every pixel is whitened, reddened and made
// pinker by curves weighted by its luminance. One full-frame pass whose
// fragment shader is generated for the filter size.
class DermalisRender {
public:
    DermalisRender();
    virtual ~DermalisRender();

    DermalisRender(const DermalisRender&) = delete;
    DermalisRender& operator=(const DermalisRender&) = delete;

    // Checks the five parameters out at the current time, one at a time;
    // once one fails, the rest read 0. Returns the first error.
    PF_Err preaprea(PF_InData* in_data, PF_OutData* out_data, PF_SmartRenderExtra* extra);

    // Generates the fragment source and rebuilds the program when the
    // filter's tap count (or the downsample factor) changed.
    void buildShader();

    void draw(gl::GLuint texture, float multiplier16bit);

    float blurSize() const { return mBlurSize; }
    float skinRange() const { return mSkinRange; }
    float whitening() const { return mWhitening; }
    float redden() const { return mRedden; }
    float pinking() const { return mPinking; }

private:
    OpenglShader* mShader = nullptr;   // generated; made on the first draw
    FullFrameQuad mQuad{FullFrameQuad::Layout::XYUV};
    // The parameters' defaults until the first frame reads them.
    float mBlurSize = 9.0f;
    float mSkinRange = 0.1f;
    float mWhitening = 0.3f;
    float mRedden = 0.0f;
    float mPinking = 0.0f;
    double mDivisor = 1.0;   // the host's downsample denominator
    bool mNeedsRebuild = true;
};

TAMREL_END_NAMESPACE
