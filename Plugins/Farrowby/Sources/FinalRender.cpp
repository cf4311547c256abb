#include "FinalRender.h"

#include <cmath>

#include "Helper/Downsample.h"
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

} // namespace

FinalRender::FinalRender() = default;

FinalRender::~FinalRender()
{
    forgetTexture();
}

void FinalRender::forgetTexture()
{
    // The layer texture is the frame buffer's, kept between frames.
    mTexture = 0;
}

bool FinalRender::prepare(PF_InData* in_data, PF_OutData* out_data, PF_LayerDef* output)
{
    // The layer of a frame that failed before its draw.
    forgetTexture();

    mView.updateCamera(in_data, out_data, output);

    bool allRead = true;
    unsigned texture = 0;
    Vec2 size;
    float multiplier = 1.0f;
    if (ParamHelper::ReadLayer(in_data, out_data, kTextureLayer, texture, size, multiplier)) {
        mTexture = texture;
        mTextureSize = size;
        mMultiplier = multiplier;
        // The layer's full-resolution height.
        const double h = DownsampleDivisorY(in_data) * mTextureSize.y;
        if (std::fabs(h - mShape.layerHeight) > kHeightTolerance || std::isnan(h))
            mShape.layerHeight = h;
    } else {
        allRead = false;
    }

    allRead = ParamHelper::ReadFloat(in_data, out_data, kTopRadius, mShape.topRadius) && allRead;
    allRead = ParamHelper::ReadFloat(in_data, out_data, kBottomRadius, mShape.bottomRadius) && allRead;

    // The counts size the grid: kept inside what the generator is built for.
    int count = 0;
    if (ParamHelper::ReadInt(in_data, out_data, kRadialSegments, count))
        mShape.radialSegments = CylinderShape::ClampRadialSegments(count);
    else
        allRead = false;
    if (ParamHelper::ReadInt(in_data, out_data, kHeightSegments, count))
        mShape.heightSegments = CylinderShape::ClampHeightSegments(count);
    else
        allRead = false;

    // The arc runs from the start to the end, so it follows the new start.
    double fraction = 0.0;
    if (ParamHelper::ReadPercent(in_data, out_data, kProgressStart, fraction))
        mShape.startAngle = fraction * CylinderShape::kFullTurn;
    else
        allRead = false;
    if (ParamHelper::ReadPercent(in_data, out_data, kProgressEnd, fraction))
        mShape.arcAngle = fraction * CylinderShape::kFullTurn - mShape.startAngle;
    else
        allRead = false;

    allRead = mView.readPlacement(in_data, out_data, kPlacementGroups) && allRead;
    return allRead;
}

void FinalRender::draw(GLuint, float, Vec2)
{
    OpenglShader* shader = mDraw.beginFrame(mCylinder.of(mShape), mView);
    if (!shader) {
        forgetTexture();
        return;   // no context current
    }

    // A layer that could not be read is not drawn (texture 0 is no picture).
    if (mTexture != 0) {
        shader->setUniformTexture("videoTexture", GL_TEXTURE_2D, mTexture, 0);
        shader->setUniform1f("multiplier16bit", mMultiplier);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mDraw.drawnIndices().size()), GL_UNSIGNED_INT, nullptr);
    }

    mDraw.end();
    forgetTexture();
}

A_Err FinalRender::GetCompSize(PF_InData* in_data, int* width, int* height)
{
    SuiteScoper<GP_PFInterfaceSuite1> pfInterface(in_data, kGPPFInterfaceSuite, kGPPFInterfaceSuiteVersion1);
    GP_LayerH layer = nullptr;
    A_Err err = pfInterface->GP_GetEffectLayer(in_data->effect_ref, &layer);
    if (err != A_Err(0) || !layer)
        return err;

    SuiteScoper<GP_LayerSuite5> layers(in_data, kGPLayerSuite, kGPLayerSuiteVersion5);
    GP_CompH comp = nullptr;
    err = layers->GP_GetLayerParentComp(layer, &comp);
    if (err != A_Err(0))
        return err;

    SuiteScoper<GP_ItemSuite9> items(in_data, kGPItemSuite, kGPItemSuiteVersion9);
    SuiteScoper<GP_CompSuite11> comps(in_data, kGPCompSuite, kGPCompSuiteVersion11);
    GP_ItemH item = nullptr;
    comps->GP_GetItemFromComp(comp, &item);
    if (item) {
        A_long itemWidth = 0;
        A_long itemHeight = 0;
        items->GP_GetItemDimensions(item, &itemWidth, &itemHeight);
        if (width)
            *width = static_cast<int>(itemWidth);
        if (height)
            *height = static_cast<int>(itemHeight);
    }
    return err;
}

TAMREL_END_NAMESPACE
