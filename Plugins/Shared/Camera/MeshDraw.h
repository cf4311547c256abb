#pragma once
// The GL side of a camera effect's textured mesh: the program, the vertex and
// index buffers and each context's vertex array, and the state every draw of
// the blended, depth-tested triangles runs in.

#include <memory>
#include <vector>

#include "Camera/MeshView.h"
#include "Camera/SortedMesh.h"
#include "Camera/TriangleMesh.h"
#include "GL/GLObjects.h"
#include "GL/OpenglShader.h"
#include "GL/PerContext.h"
#include "Math/Mat4.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class MeshDraw {
public:
    // No OpenGL work: the program is built at the first draw.
    MeshDraw();
    // Frees the program, the buffers and the current context's vertex array;
    // call with a context of the plug-in current.
    ~MeshDraw() = default;

    MeshDraw(const MeshDraw&) = delete;
    MeshDraw& operator=(const MeshDraw&) = delete;

    // A frame's start: binds the vertex array, updates the view's matrices,
    // puts the triangles of `mesh` farthest first as the view sees them,
    // uploads them and begins, the surface uniforms set. The order is sorted
    // from the mesh's own, so triangles of equal depth are drawn alike at
    // every frame whatever an earlier frame drew. Null, with nothing done,
    // when no context is current.
    OpenglShader* beginFrame(const TriangleMesh& mesh, MeshView& view);
    // The triangles of the frame begun, farthest first, and the face of
    // each (none for a mesh without faces).
    const std::vector<unsigned>& drawnIndices() const { return mDrawnIndices; }
    const std::vector<int>& drawnFaceIds() const { return mDrawnFaceIds; }
    // Turns the vertex layout off and unbinds what beginFrame bound.
    void end();

private:
    // Makes the buffers and the current context's vertex array on first use
    // and binds the vertex array (the index buffer binding belongs to it).
    // False, with nothing done, when no context is current.
    bool bindVertexArray();
    // Uploads the mesh into the two buffers.
    void upload(const std::vector<MeshPoint>& vertices, const std::vector<unsigned>& indices);
    // Depth test on, culling off, premultiplied blending, the program and the
    // vertex layout; returns the program for the effect's own uniforms.
    OpenglShader& begin();
    // The texture placement and the projection shared by every triangle.
    void setSurfaceUniforms(const Vec2& uvScale, const Vec2& uvOffset, const Mat4& mvp);

    PerContext<GLVertexArray> mVertexArray;
    GLBuffer mVertexBuffer;
    GLBuffer mIndexBuffer;
    std::unique_ptr<OpenglShader> mShader;
    std::vector<unsigned> mDrawnIndices;
    std::vector<int> mDrawnFaceIds;
};

TAMREL_END_NAMESPACE
