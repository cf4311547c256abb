#pragma once

#include <glbinding/gl33core/gl.h>

#include "GL/FullFrameQuad.h"
#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class OpenglShader;

// The time-animated glitch in one of two looks: Block Glitch (random
// horizontal slices shifted sideways plus one colour channel displaced) or
// Bad TV (scan-line wobble with a red/blue split and a 1.5 gain). The
// pattern depends only on the layer time, Speed and the pixel.
class GlitchRender {
public:
    // "Glitch Type" minus 1: 0 is Block Glitch, any other value Bad TV.
    static const int kBlockGlitch = 0;
    static const int kBadTV = 1;

    GlitchRender();
    virtual ~GlitchRender();

    GlitchRender(const GlitchRender&) = delete;
    GlitchRender& operator=(const GlitchRender&) = delete;

    // Checks "Glitch Type" and "Speed" out at the current time; a failed
    // type reads -1 (Bad TV), and after a failure Speed reads 0. Returns
    // the first error.
    PF_Err preaprea(PF_InData* in_data, PF_OutData* out_data, PF_SmartRenderExtra* extra, int pluginID,
                    PF_LayerDef* input);

    void draw(PF_InData* in_data, PF_LayerDef* input, gl::GLuint inputTexture, float multiplier16bit);

    int glitchType() const { return mGlitchType; }
    float speed() const { return mSpeed; }

private:
    FullFrameQuad mQuad{FullFrameQuad::Layout::XYUV};
    // The parameters' defaults until the first frame reads them.
    int mGlitchType = kBlockGlitch;
    float mSpeed = 1.0f;
    OpenglShader* mBlockGlitchShader;
    OpenglShader* mBadTVShader;
};

TAMREL_END_NAMESPACE
