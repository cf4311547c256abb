#pragma once

#include <glbinding/gl33core/gl.h>

#include <memory>
#include <vector>

#include "GL/FullFrameQuad.h"
#include "GL/OpenglShader.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// Sums up to five pyramid layers, each scaled by its weight, into the
// current render target. The layers hold premultiplied colour in the
// uploaded channel order; the sum is premultiplied RGBA.
class MergeRender {
public:
    // The layers one draw can take.
    static constexpr int kSlots = 5;

    MergeRender();
    // Frees the program and quad: call with one of the plug-in's contexts
    // current.
    ~MergeRender();

    MergeRender(const MergeRender&) = delete;
    MergeRender& operator=(const MergeRender&) = delete;

    // Two weights per texture (scale, then added term); any other count
    // merges nothing. Textures past the fifth are left out.
    void draw(const std::vector<gl::GLuint>& textures, const std::vector<double>& weights);

private:
    FullFrameQuad mQuad;
    std::unique_ptr<OpenglShader> mShader;
};

TAMREL_END_NAMESPACE
