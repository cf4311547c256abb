#pragma once

#include <glbinding/gl33core/gl.h>

#include <memory>

#include "GL/FullFrameQuad.h"
#include "Math/Vec2.h"
#include "GL/OpenglShader.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// Resamples a texture to another size with a smoothed bilinear filter: the
// read position is pulled towards the centres of a grid at twice the
// destination resolution, which boxes a 2x reduction exactly and softens an
// enlargement.
class ResizeRender {
public:
    ResizeRender();
    ~ResizeRender();

    ResizeRender(const ResizeRender&) = delete;
    ResizeRender& operator=(const ResizeRender&) = delete;

    // Draws `source` resampled to `size` into `target`, or into the current
    // render target when `target` is 0. With a positive `multiplier16bit`
    // the source is a host layer (ARGB, straight): every texel is scaled,
    // moved to RGBA and premultiplied before it is filtered, so transparent
    // texels add no colour. Otherwise texels are filtered as they are.
    void draw(FullFrameQuad& quad, const Vec2& size, gl::GLuint source, gl::GLuint target, float multiplier16bit);

private:
    // Host layers (converted before filtering) and ready texels (the
    // texture's own filter).
    std::unique_ptr<OpenglShader> mConvertingShader;
    std::unique_ptr<OpenglShader> mPlainShader;
    Vec2 mViewPort;
};

TAMREL_END_NAMESPACE
