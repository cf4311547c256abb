#pragma once

#include <string>

#include <glbinding/gl33core/gl.h>

#include "GL/FullFrameQuad.h"
#include "GL/OpenglShader.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// One full-frame pass: the standard quad ("position", "input_uv" passed on
// as "uv") and a fragment stage that reads "videoTexture" and
// "multiplier16bit". The program is built on the first draw.
class FullFramePass {
public:
    explicit FullFramePass(const std::string& fragmentSource);

    FullFramePass(const FullFramePass&) = delete;
    FullFramePass& operator=(const FullFramePass&) = delete;

    // Draws `texture` (unit 0) into the bound framebuffer and leaves the
    // program, vertex array and texture unbound.
    void draw(gl::GLuint texture, float multiplier16bit);

    static const char* vertexSource();

private:
    OpenglShader mShader;
    FullFrameQuad mQuad;
};

TAMREL_END_NAMESPACE
