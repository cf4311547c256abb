#pragma once

#include <glbinding/gl33core/gl.h>

#include "GL/GLObjects.h"
#include "GL/PerContext.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The six-vertex quad that covers the viewport, five floats per vertex
// (x, y, z, u, v; stride 20, texture coordinate at byte 12) or, with
// Layout::XYUV, four (x, y, u, v; stride 16, texture coordinate at byte 8),
// texture coordinate (position + 1) / 2 so that texture row 0 lands on the
// bottom framebuffer row. The vertex buffer is shared by all of the
// plug-in's contexts; each context gets its own vertex array on first use,
// with "position" at location 0 and "input_uv" at location 1 already
// pointed at the buffer.
class FullFrameQuad {
public:
    enum class Layout { XYZUV, XYUV };

    static const float kPositions[30];
    static const int kStride = 20;
    static const int kUVOffset = 12;
    static const float kPositionsXYUV[24];
    static const int kStrideXYUV = 16;
    static const int kUVOffsetXYUV = 8;

    explicit FullFrameQuad(Layout layout = Layout::XYZUV) : mLayout(layout) {}
    // Frees the buffer and the current context's vertex array.
    ~FullFrameQuad() { release(); }

    FullFrameQuad(const FullFrameQuad&) = delete;
    FullFrameQuad& operator=(const FullFrameQuad&) = delete;

    // Binds this context's vertex array and the buffer (made when missing).
    void bind();
    // Binds, draws the two triangles and unbinds.
    void draw();
    static void unbind();

    void release();

    gl::GLuint vertexBuffer() const { return mVertexBuffer.get(); }

private:
    Layout mLayout;
    GLBuffer mVertexBuffer;
    PerContext<GLVertexArray> mVertexArrays;
};

TAMREL_END_NAMESPACE
