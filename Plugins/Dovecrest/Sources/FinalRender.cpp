#include "FinalRender.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "Camera/MeshPlacement.h"
#include "Helper/ParamHelper.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Parameter indices: face group f holds Visible, Layer and Fold at
// 3 + 5f, 4 + 5f and 5 + 5f.
int VisibleIndex(int face) { return 3 + 5 * face; }
int LayerIndex(int face) { return 4 + 5 * face; }
int FoldIndex(int face) { return 5 + 5 * face; }
// The UV, Position, Rotation and Scale groups start here.
enum { kPlacementGroups = 33 };

// The full-resolution size of one side of the output.
int FullResolution(long side, A_u_long denominator)
{
    const long long s = denominator > 0 ? static_cast<long long>(denominator) : 1;
    const long long full = s * static_cast<long long>(side);
    return static_cast<int>(std::max(0LL, std::min(full, static_cast<long long>(INT_MAX))));
}

} // namespace

FinalRender::FinalRender()
    : mCamera(45.0, static_cast<float>(16.0 / 9.0), static_cast<float>(0.1), 2000.0)
{
}

FinalRender::~FinalRender()
{
    forgetFaceTextures();
}

void FinalRender::forgetFaceTextures()
{
    // The layer textures are the frame buffer's, kept between frames.
    for (FaceLayer& face : mFaces)
        face.texture = 0;
}

void FinalRender::setFold(int record, double fold)
{
    mFaces[record].fold = fold;
    mIndices.clear();
    mVertices.clear();
}

void FinalRender::setPlacement(const Vec3& position, const Vec3& rotationDegrees, const Vec3& scale)
{
    mPosition = position;
    mRotation = rotationDegrees;
    mScale = scale;
}

bool FinalRender::prepare(PF_InData* in_data, PF_OutData* out_data, PF_LayerDef* output)
{
    // Layers of a frame that failed before its draw.
    forgetFaceTextures();

    const int width = FullResolution(output ? output->width : 0, in_data->downsample_x.den);
    const int height = FullResolution(output ? output->height : 0, in_data->downsample_x.den);
    mBoxSize = static_cast<int>(std::min(width, height) * 0.5);
    mCamera.update(in_data, out_data, width, height);

    bool allRead = true;
    for (int f = 0; f < kFaceCount; ++f) {
        FaceLayer& face = mFaces[f];
        allRead = ParamHelper::ReadBool(in_data, out_data, VisibleIndex(f), face.visible) && allRead;

        unsigned texture = 0;
        Vec2 size;
        float multiplier = 1.0f;
        if (ParamHelper::ReadLayer(in_data, out_data, LayerIndex(f), texture, size, multiplier)) {
            // A layer without pixels leaves the face undrawn.
            face.texture = size.x > 0.0 && size.y > 0.0 ? texture : 0;
            face.size = size;
            face.multiplier = multiplier;
        } else {
            allRead = false;
        }

        double fraction = 0.0;
        if (ParamHelper::ReadPercent(in_data, out_data, FoldIndex(f), fraction)) {
            const double fold = 1.0 - fraction;
            // Only a face that is shown can reshape the mesh.
            if (!(fold == face.fold) && face.visible && face.texture != 0)
                setFold(f, fold);
        } else {
            allRead = false;
        }
    }

    allRead = ReadMeshPlacementParams(in_data, out_data, kPlacementGroups, mUVOffset, mUVScale, mPosition, mRotation,
                                      mScale) && allRead;
    return allRead;
}

void FinalRender::updateMatrices()
{
    ComposeMeshMatrices(mCamera, mPosition, mRotation, mScale, mModelMatrix, mMvpMatrix);
}

void FinalRender::regenerateIfEmpty()
{
    if (!mIndices.empty() && !mVertices.empty())
        return;
    mIndices.clear();
    mIndices.reserve(36);
    mVertices.assign(24, PointData{0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    mFaceIds.clear();
    generateBox();
}

void FinalRender::buildGeometry()
{
    regenerateIfEmpty();
    sortTriangles();
    mMesh.upload(mVertices, mIndices);
}

void FinalRender::draw(GLuint, float, Vec2)
{
    // The index buffer binding belongs to the vertex array: bind it first.
    if (!mMesh.bindVertexArray()) {
        forgetFaceTextures();
        return;   // no context current
    }
    updateMatrices();
    buildGeometry();

    OpenglShader& shader = mMesh.begin();

    mMesh.setSurfaceUniforms(mUVScale, mUVOffset, mMvpMatrix);

    // Each triangle by itself with its face's layer, farthest first.
    const size_t triangles = std::min(mFaceIds.size(), mIndices.size() / 3);
    for (size_t i = 0; i < triangles; ++i) {
        const FaceLayer& face = mFaces[mFaceIds[i]];
        if (!face.visible || face.texture == 0)
            continue;
        shader.setUniform1f("multiplier16bit", face.multiplier);
        shader.setUniformTexture("videoTexture", GL_TEXTURE_2D, face.texture, 0);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, OpenglShader::offset(12 * i));
    }

    mMesh.end();
    // The next prepare reads every layer again.
    forgetFaceTextures();
}

TAMREL_END_NAMESPACE
