#include "FinalRender.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Camera/MeshPlacement.h"
#include "Helper/ParamHelper.h"
#include "Helper/SuiteScoper.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

enum {
    kTextureLayer = 1, kTopRadius = 2, kBottomRadius = 3, kRadialSegments = 4, kHeightSegments = 5,
    kProgressStart = 6, kProgressEnd = 7,
    kPlacementGroups = 8   // the UV, Position, Rotation and Scale groups start here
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
    : mCamera(45.0, static_cast<float>(16.0 / 9.0), static_cast<float>(0.1), 2000.0)
{
}

FinalRender::~FinalRender()
{
    forgetTexture();
}

void FinalRender::forgetTexture()
{
    // The layer texture is the frame buffer's, kept between frames.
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
    // The layer of a frame that failed before its draw.
    forgetTexture();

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

    allRead = ReadMeshPlacementParams(in_data, out_data, kPlacementGroups, mUVOffset, mUVScale, mPosition, mRotation,
                                      mScale) && allRead;
    return allRead;
}

void FinalRender::updateMatrices()
{
    ComposeMeshMatrices(mCamera, mPosition, mRotation, mScale, mModelMatrix, mMvpMatrix);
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
        forgetTexture();
        return;   // no context current
    }
    updateMatrices();
    buildGeometry();

    OpenglShader& shader = mMesh.begin();

    // A layer that could not be read is not drawn (texture 0 is no picture).
    if (mTexture != 0) {
        shader.setUniformTexture("videoTexture", GL_TEXTURE_2D, mTexture, 0);
        shader.setUniform1f("multiplier16bit", mMultiplier);
        mMesh.setSurfaceUniforms(mUVScale, mUVOffset, mMvpMatrix);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mIndices.size()), GL_UNSIGNED_INT, nullptr);
    }

    mMesh.end();
    forgetTexture();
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
