#include "FinalRender.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Helper/ParamHelper.h"
#include "Helper/SuiteScoper.h"
#include "Math/Euler.h"
#include "Math/Quaternion.h"
#include "TubralShaders.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

enum {
    kTextureLayer = 1, kTopRadius = 2, kBottomRadius = 3, kRadialSegments = 4, kHeightSegments = 5,
    kProgressStart = 6, kProgressEnd = 7,
    kUVOffsetX = 9, kUVOffsetY = 10, kUVScaleX = 11, kUVScaleY = 12,
    kPositionX = 15, kPositionY = 16, kPositionZ = 17,
    kRotationX = 20, kRotationY = 21, kRotationZ = 22,
    kScaleX = 25, kScaleY = 26, kScaleZ = 27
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
    : mShader(new OpenglShader(kTubralVertexSource, kTubralFragmentSource)),
      mCamera(45.0, static_cast<float>(16.0 / 9.0), static_cast<float>(0.1), 2000.0)
{
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

FinalRender::~FinalRender()
{
    deleteTexture();
}

void FinalRender::deleteTexture()
{
    if (mTexture != 0)
        glDeleteTextures(1, &mTexture);
    mTexture = 0;
}

void FinalRender::rebuild()
{
    mIndices.clear();
    mVertices.clear();
}

int FinalRender::ClampRadialSegments(int count)
{
    return std::max(kMinRadialSegments, std::min(count, kMaxRadialSegments));
}

int FinalRender::ClampHeightSegments(int count)
{
    return std::max(kMinHeightSegments, std::min(count, kMaxHeightSegments));
}

void FinalRender::setShape(double topRadius, double bottomRadius, double layerHeight, int radialSegments,
                           int heightSegments, double startAngle, double arcAngle)
{
    mTopRadius = topRadius;
    mBottomRadius = bottomRadius;
    mLayerHeight = layerHeight;
    mRadialSegments = ClampRadialSegments(radialSegments);
    mHeightSegments = ClampHeightSegments(heightSegments);
    mStartAngle = startAngle;
    mArcAngle = arcAngle;
    rebuild();
}

void FinalRender::setPlacement(const Vec3& position, const Vec3& rotationDegrees, const Vec3& scale)
{
    mPosition = position;
    mRotation = rotationDegrees;
    mScale = scale;
}

bool FinalRender::prepare(PF_InData* in_data, PF_OutData* out_data, PF_LayerDef* output)
{
    // A texture of a frame that failed before its draw.
    deleteTexture();

    const A_u_long s = in_data->downsample_x.den > 0 ? in_data->downsample_x.den : 1;
    mCamera.update(in_data, out_data, FullResolution(output ? output->width : 0, s),
                   FullResolution(output ? output->height : 0, s));

    bool allRead = true;
    unsigned texture = 0;
    Vec2 size;
    float multiplier = 1.0f;
    if (ParamHelper::ReadLayer(in_data, out_data, kTextureLayer, texture, size, multiplier)) {
        mTexture = texture;
        mTextureSize = size;
        mMultiplier = multiplier;
        // The layer's full-resolution height.
        const double h = static_cast<double>(s) * mTextureSize.y;
        if (std::fabs(h - mLayerHeight) > kHeightTolerance || std::isnan(h)) {
            mLayerHeight = h;
            rebuild();
        }
    } else {
        allRead = false;
    }

    double radius = 0.0;
    if (ParamHelper::ReadFloat(in_data, out_data, kTopRadius, radius)) {
        if (radius != mTopRadius) {
            mTopRadius = radius;
            rebuild();
        }
    } else {
        allRead = false;
    }
    if (ParamHelper::ReadFloat(in_data, out_data, kBottomRadius, radius)) {
        if (radius != mBottomRadius) {
            mBottomRadius = radius;
            rebuild();
        }
    } else {
        allRead = false;
    }

    // The counts size the grid: kept inside what the generator is built for.
    int count = 0;
    if (ParamHelper::ReadInt(in_data, out_data, kRadialSegments, count)) {
        count = ClampRadialSegments(count);
        if (count != mRadialSegments) {
            mRadialSegments = count;
            rebuild();
        }
    } else {
        allRead = false;
    }
    if (ParamHelper::ReadInt(in_data, out_data, kHeightSegments, count)) {
        count = ClampHeightSegments(count);
        if (count != mHeightSegments) {
            mHeightSegments = count;
            rebuild();
        }
    } else {
        allRead = false;
    }

    double fraction = 0.0;
    if (ParamHelper::ReadPercent(in_data, out_data, kProgressStart, fraction)) {
        const double start = fraction * kFullTurn;
        if (start != mStartAngle) {
            mStartAngle = start;
            rebuild();
        }
    } else {
        allRead = false;
    }
    if (ParamHelper::ReadPercent(in_data, out_data, kProgressEnd, fraction)) {
        const double arc = fraction * kFullTurn - mStartAngle;
        if (arc != mArcAngle) {
            mArcAngle = arc;
            rebuild();
        }
    } else {
        allRead = false;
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
        deleteTexture();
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

    // A layer that could not be read is not drawn (texture 0 is no picture).
    if (mTexture != 0) {
        mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, mTexture, 0);
        mShader->setUniform1f("multiplier16bit", mMultiplier);
        mShader->setUniform2f("uvScale", static_cast<float>(mUVScale.x), static_cast<float>(mUVScale.y));
        mShader->setUniform2f("uvOffset", static_cast<float>(mUVOffset.x), static_cast<float>(mUVOffset.y));
        mShader->setUniformMatrix4f("mvp", mMvpMatrix, 1);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mIndices.size()), GL_UNSIGNED_INT, nullptr);
    }

    mShader->disableVertexAttributeArray(0);
    mShader->disableVertexAttributeArray(1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    deleteTexture();
}

A_Err FinalRender::GetCompSize(PF_InData* in_data, int* width, int* height)
{
    SuiteScoper<AEGP_PFInterfaceSuite1> pfInterface(in_data, kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1);
    AEGP_LayerH layer = nullptr;
    A_Err err = pfInterface->AEGP_GetEffectLayer(in_data->effect_ref, &layer);
    if (err != A_Err(0) || !layer)
        return err;

    SuiteScoper<AEGP_LayerSuite5> layers(in_data, kAEGPLayerSuite, kAEGPLayerSuiteVersion5);
    AEGP_CompH comp = nullptr;
    err = layers->AEGP_GetLayerParentComp(layer, &comp);
    if (err != A_Err(0))
        return err;

    SuiteScoper<AEGP_ItemSuite9> items(in_data, kAEGPItemSuite, kAEGPItemSuiteVersion9);
    SuiteScoper<AEGP_CompSuite11> comps(in_data, kAEGPCompSuite, kAEGPCompSuiteVersion11);
    AEGP_ItemH item = nullptr;
    comps->AEGP_GetItemFromComp(comp, &item);
    if (item) {
        A_long itemWidth = 0;
        A_long itemHeight = 0;
        items->AEGP_GetItemDimensions(item, &itemWidth, &itemHeight);
        if (width)
            *width = static_cast<int>(itemWidth);
        if (height)
            *height = static_cast<int>(itemHeight);
    }
    return err;
}

TAMREL_END_NAMESPACE
