#pragma once

#include <glbinding/gl33core/gl.h>

#include "GL/FullFrameQuad.h"
#include "HostApi.h"
#include "MosaicRenderParam.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The mosaic: the layer replaced by flat cells (squares or sheared
// triangles) showing the layer's colour at each cell's centre, some of the
// largest cells split at random into smaller ones, and cells dropped at
// random (Dissolve) and along a transition. One full-frame pass through the
// generated program of the frame's key (MosaicShaderManager).
class MosaicRender {
public:
    // Parameter indices; "Feather" shares its id with "Transition Progress".
    enum Param {
        kShapeType = 1, kSize = 2, kRatio = 3, kSizeRandom = 4, kSizeLevel = 5, kSizeSeed = 6, kDissolve = 7,
        kDissolveSeed = 8, kTransitionType = 9, kProgress = 10, kFeather = 11, kDirection = 12, kGroupStart = 13,
        kGroupEnd = 14, kUseAlpha = 15
    };
    static constexpr int kNumParams = 16;   // with the input layer
    static constexpr int kMaxSizeLevel = 5;
    static constexpr float kMinRatio = 0.01f;
    static constexpr float kMaxRatio = 10.0f;

    // No OpenGL work: the quad is made on the first draw.
    MosaicRender();
    // Frees the quad (the programs belong to the cache): call with one of
    // the plug-in's contexts current.
    virtual ~MosaicRender();

    MosaicRender(const MosaicRender&) = delete;
    MosaicRender& operator=(const MosaicRender&) = delete;

    // Checks the parameters out at the current time, one at a time; after a
    // failed checkout or check-in the rest read 0. Returns the first error.
    // The plug-in id and the input layer are not used.
    PF_Err preaprea(PF_InData* in_data, PF_OutData* out_data, int pluginID, PF_LayerDef* input);
    // One pass into the bound render target; `input` gives the frame size.
    void draw(PF_LayerDef* input, gl::GLuint texture, float multiplier16bit);

    // The frame's values as read (fractions for percentages, pixels of the
    // layer at full resolution for Size and Feather, at every downsample;
    // degrees for Direction).
    const MosaicRenderParam& param() const { return mParam; }
    float size() const { return mSize; }
    float ratio() const { return mRatio; }
    int sizeLevel() const { return mSizeLevel; }
    float sizeRandom() const { return mSizeRandom; }
    int sizeSeed() const { return mSizeSeed; }
    float dissolve() const { return mDissolve; }
    int dissolveSeed() const { return mDissolveSeed; }
    float progress() const { return mProgress; }
    float direction() const { return mDirection; }
    float feather() const { return mFeather; }
    bool useAlpha() const { return mUseAlpha; }

private:
    // Four floats per vertex (x, y, u, v), as the mosaic's vertex text reads them.
    FullFrameQuad mQuad{FullFrameQuad::Layout::XYUV};
    // Fields start at the parameters' defaults.
    MosaicRenderParam mParam{MosaicRenderParam::kSquare, MosaicRenderParam::kLinear, true};
    float mSize = 10;           // full-resolution pixels, at least 1
    float mRatio = 1;           // cell width over height
    int mSizeLevel = 3;         // 1..5
    float mSizeRandom = 0;
    int mSizeSeed = 0;
    float mDissolve = 0;
    int mDissolveSeed = 0;
    float mProgress = 0;
    float mDirection = 0;
    float mFeather = 250;       // full-resolution pixels
    bool mUseAlpha = true;
    // Full-resolution pixels per frame pixel, and the layer's full size as
    // the host gives it (0 when it gives none).
    float mLayerScaleX = 1;
    float mLayerScaleY = 1;
    int mLayerWidth = 0;
    int mLayerHeight = 0;
};

TAMREL_END_NAMESPACE
