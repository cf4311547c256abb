/*
 * Supplies the vertices of a full-viewport quad and the GL objects that feed them to a shader.
 * bind() makes what is missing on first use: one vertex buffer per quad, then a vertex array for
 * the current context. Later calls only rebind them.
 */
#include "GL/FullFrameQuad.h"

#include <cstdint>

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {
const void* OpenglShaderOffset(int bytes)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes));
}
} // namespace

// Both triangles run counter-clockwise, GL's default front face, so back-face culling keeps them.
const float FullFrameQuad::kPositions[30] = {
    1.0f,  -1.0f, 0.0f, 1.0f, 0.0f,
    1.0f,  1.0f,  0.0f, 1.0f, 1.0f,
    -1.0f, 1.0f,  0.0f, 0.0f, 1.0f,
    -1.0f, 1.0f,  0.0f, 0.0f, 1.0f,
    -1.0f, -1.0f, 0.0f, 0.0f, 0.0f,
    1.0f,  -1.0f, 0.0f, 1.0f, 0.0f,
};

const float FullFrameQuad::kPositionsXYUV[24] = {
    1.0f,  -1.0f, 1.0f, 0.0f,
    1.0f,  1.0f,  1.0f, 1.0f,
    -1.0f, 1.0f,  0.0f, 1.0f,
    -1.0f, 1.0f,  0.0f, 1.0f,
    -1.0f, -1.0f, 0.0f, 0.0f,
    1.0f,  -1.0f, 1.0f, 0.0f,
};

void FullFrameQuad::bind()
{
    const bool xyuv = mLayout == Layout::XYUV;
    if (!mVertexBuffer) {
        mVertexBuffer = MakeGLBuffer();
        glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer.get());
        if (xyuv)
            glBufferData(GL_ARRAY_BUFFER, sizeof(kPositionsXYUV), kPositionsXYUV, GL_STATIC_DRAW);
        else
            glBufferData(GL_ARRAY_BUFFER, sizeof(kPositions), kPositions, GL_STATIC_DRAW);
    }
    GLVertexArray* vertexArray = mVertexArrays.current();
    if (!vertexArray)
        return;   // no context
    if (!*vertexArray) {
        *vertexArray = MakeGLVertexArray();
        glBindVertexArray(vertexArray->get());
        // glVertexAttribPointer records whichever buffer is bound here, so this must come before
        // the pointers are set.
        glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer.get());
        const int stride = xyuv ? kStrideXYUV : kStride;
        glEnableVertexAttribArray(0);
        // With two floats per position GL fills in z as 0, so the same vec3 input serves both
        // layouts.
        glVertexAttribPointer(0, xyuv ? 2 : 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, OpenglShaderOffset(xyuv ? kUVOffsetXYUV : kUVOffset));
    }
    glBindVertexArray(vertexArray->get());
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer.get());
}

void FullFrameQuad::draw()
{
    bind();
    glDrawArrays(GL_TRIANGLES, 0, 6);
    unbind();
}

void FullFrameQuad::unbind()
{
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void FullFrameQuad::release()
{
    mVertexArrays.releaseAll();
    // Abandoning first leaves the reset below with no buffer name to delete.
    if (!IsPluginContextCurrent())
        mVertexBuffer.abandon();   // not deleted in a context of the host's
    mVertexBuffer.reset();
}

TAMREL_END_NAMESPACE
