/*
 * Draws a textured mesh as blended triangles in whichever GL context is current. beginFrame copies
 * and sorts the triangles, uploads them and sets state and uniforms; the caller then issues its
 * own draw calls from drawnIndices and closes with end. One pair of buffers serves every context,
 * while each context has its own vertex array.
 */
#include "Camera/MeshDraw.h"

#include <glbinding/gl33core/gl.h>

#include "Camera/MeshShaders.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

MeshDraw::MeshDraw() : mShader(new OpenglShader(kMeshVertexSource, kMeshFragmentSource))
{
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

bool MeshDraw::bindVertexArray()
{
    GLVertexArray* vertexArray = mVertexArray.current();
    if (!vertexArray)
        return false;
    if (!*vertexArray)
        *vertexArray = MakeGLVertexArray();
    // One buffer pair is enough because contexts of a share group share buffer objects; vertex
    // arrays are not shared, hence the lookup per context above.
    if (!mVertexBuffer)
        mVertexBuffer = MakeGLBuffer();
    if (!mIndexBuffer)
        mIndexBuffer = MakeGLBuffer();
    glBindVertexArray(vertexArray->get());
    return true;
}

void MeshDraw::upload(const std::vector<MeshPoint>& vertices, const std::vector<unsigned>& indices)
{
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshPoint)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)),
                 indices.data(), GL_STATIC_DRAW);
}

OpenglShader& MeshDraw::begin()
{
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The source factor is one because the fragment shader has already multiplied the colour by
    // alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    mShader->useProgram();
    glBindVertexArray(mVertexArray.current()->get());
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer.get());
    mShader->setAttribute3fv(0, OpenglShader::offset(0), sizeof(MeshPoint));
    // The three position floats fill bytes 0 to 11, so the texture coordinate starts at 12.
    mShader->setAttribute2fv(1, OpenglShader::offset(12), sizeof(MeshPoint));
    return *mShader;
}

void MeshDraw::setSurfaceUniforms(const Vec2& uvScale, const Vec2& uvOffset, const Mat4& mvp)
{
    mShader->setUniform2f("uvScale", static_cast<float>(uvScale.x), static_cast<float>(uvScale.y));
    mShader->setUniform2f("uvOffset", static_cast<float>(uvOffset.x), static_cast<float>(uvOffset.y));
    mShader->setUniformMatrix4f("mvp", mvp, 1);
}

OpenglShader* MeshDraw::beginFrame(const TriangleMesh& mesh, MeshView& view)
{
    // The index buffer binding belongs to the vertex array: bind it first.
    if (!bindVertexArray())
        return nullptr;
    view.updateMatrices();
    mDrawnIndices = mesh.indices;
    mDrawnFaceIds = mesh.faceIds;
    // Null for a mesh without faces keeps mDrawnFaceIds empty; otherwise the sorter would write a
    // 0 for every triangle.
    SortTrianglesBackToFront(mesh.vertices, view.mvpMatrix(), mDrawnIndices,
                             mesh.faceIds.empty() ? nullptr : &mDrawnFaceIds);
    upload(mesh.vertices, mDrawnIndices);
    OpenglShader& shader = begin();
    setSurfaceUniforms(view.uvScale(), view.uvOffset(), view.mvpMatrix());
    return &shader;
}

void MeshDraw::end()
{
    // The enable flags are state of the vertex array, so they are cleared while it is still bound.
    mShader->disableVertexAttributeArray(0);
    mShader->disableVertexAttributeArray(1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

TAMREL_END_NAMESPACE
