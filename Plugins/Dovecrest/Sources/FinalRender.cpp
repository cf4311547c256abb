#include "FinalRender.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "CubbitShaders.h"
#include "Helper/ParamHelper.h"
#include "Math/Euler.h"
#include "Math/Quaternion.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Parameter indices: face group f holds Visible, Layer and Fold at
// 3 + 5f, 4 + 5f and 5 + 5f.
int VisibleIndex(int face) { return 3 + 5 * face; }
int LayerIndex(int face) { return 4 + 5 * face; }
int FoldIndex(int face) { return 5 + 5 * face; }
enum {
    kUVOffsetX = 34, kUVOffsetY = 35, kUVScaleX = 36, kUVScaleY = 37,
    kPositionX = 40, kPositionY = 41, kPositionZ = 42,
    kRotationX = 45, kRotationY = 46, kRotationZ = 47,
    kScaleX = 50, kScaleY = 51, kScaleZ = 52
};

// The full-resolution size of one side of the output.
int FullResolution(long side, A_u_long denominator)
{
    const long long s = denominator > 0 ? static_cast<long long>(denominator) : 1;
    const long long full = s * static_cast<long long>(side);
    return static_cast<int>(std::max(0LL, std::min(full, static_cast<long long>(INT_MAX))));
}

} // namespace

FinalRender::FinalRender()
    : mShader(new OpenglShader(kCubbitVertexSource, kCubbitFragmentSource)),
      mCamera(45.0, static_cast<float>(16.0 / 9.0), static_cast<float>(0.1), 2000.0)
{
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

FinalRender::~FinalRender()
{
    deleteFaceTextures();
}

void FinalRender::deleteFaceTextures()
{
    for (FaceLayer& face : mFaces) {
        if (face.texture != 0)
            glDeleteTextures(1, &face.texture);
        face.texture = 0;
    }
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
    // Textures of a frame that failed before its draw.
    deleteFaceTextures();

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
            if (size.x > 0.0 && size.y > 0.0) {
                face.texture = texture;
            } else {
                glDeleteTextures(1, &texture);
                face.texture = 0;
            }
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

    allRead = ParamHelper::ReadPercent(in_data, out_data, kUVOffsetX, mUVOffset.x) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kUVOffsetY, mUVOffset.y) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kUVScaleX, mUVScale.x) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kUVScaleY, mUVScale.y) && allRead;
    allRead = ParamHelper::ReadFloat(in_data, out_data, kPositionX, mPosition.x) && allRead;
    allRead = ParamHelper::ReadFloat(in_data, out_data, kPositionY, mPosition.y) && allRead;
    allRead = ParamHelper::ReadFloat(in_data, out_data, kPositionZ, mPosition.z) && allRead;
    allRead = ParamHelper::ReadAngle(in_data, out_data, kRotationX, mRotation.x) && allRead;
    allRead = ParamHelper::ReadAngle(in_data, out_data, kRotationY, mRotation.y) && allRead;
    allRead = ParamHelper::ReadAngle(in_data, out_data, kRotationZ, mRotation.z) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kScaleX, mScale.x) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kScaleY, mScale.y) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kScaleZ, mScale.z) && allRead;
    return allRead;
}

void FinalRender::updateMatrices()
{
    Quaternion q;
    q.setWithEuler(Euler(mRotation.x * kDegreesToRadians, mRotation.y * kDegreesToRadians,
                         mRotation.z * kDegreesToRadians, Euler::XYZ));
    mModelMatrix.compose(mPosition, q, mScale);
    Mat4 viewModel;
    Mat4::mult(mCamera.getInverseTransformMatrix(), mModelMatrix, viewModel);
    Mat4::mult(mCamera.getProjectionMatrix(), viewModel, mMvpMatrix);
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
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mVertices.size() * sizeof(PointData)), mVertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mIndices.size() * sizeof(unsigned)),
                 mIndices.data(), GL_STATIC_DRAW);
}

void FinalRender::draw(GLuint, float, Vec2)
{
    GLVertexArray* vertexArray = mVertexArray.current();
    if (!vertexArray) {
        deleteFaceTextures();
        return;   // no context current
    }
    if (!*vertexArray)
        *vertexArray = MakeGLVertexArray();
    if (!mVertexBuffer)
        mVertexBuffer = MakeGLBuffer();
    if (!mIndexBuffer)
        mIndexBuffer = MakeGLBuffer();

    updateMatrices();
    // The index buffer binding belongs to the vertex array: bind it first.
    glBindVertexArray(vertexArray->get());
    buildGeometry();

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    mShader->useProgram();
    glBindVertexArray(vertexArray->get());
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer.get());
    mShader->setAttribute3fv(0, OpenglShader::offset(0), sizeof(PointData));
    mShader->setAttribute2fv(1, OpenglShader::offset(12), sizeof(PointData));

    mShader->setUniform2f("uvScale", static_cast<float>(mUVScale.x), static_cast<float>(mUVScale.y));
    mShader->setUniform2f("uvOffset", static_cast<float>(mUVOffset.x), static_cast<float>(mUVOffset.y));
    mShader->setUniformMatrix4f("mvp", mMvpMatrix, 1);

    // Each triangle by itself with its face's layer, farthest first.
    const size_t triangles = std::min(mFaceIds.size(), mIndices.size() / 3);
    for (size_t i = 0; i < triangles; ++i) {
        const FaceLayer& face = mFaces[mFaceIds[i]];
        if (!face.visible || face.texture == 0)
            continue;
        mShader->setUniform1f("multiplier16bit", face.multiplier);
        mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, face.texture, 0);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, OpenglShader::offset(12 * i));
    }

    mShader->disableVertexAttributeArray(0);
    mShader->disableVertexAttributeArray(1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The next prepare reads every layer again.
    deleteFaceTextures();
}

TAMREL_END_NAMESPACE
