#pragma once

#include <glbinding/gl33core/gl.h>

#include <memory>

#include "GL/FullFrameQuad.h"
#include "GL/GLObjects.h"
#include "GL/OpenglShader.h"
#include "HostApi.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The slicer: the frame cut into parallel strips along the Angle direction,
// each of a random width around the frame's extent over the strip count,
// each sliding its content along itself by a random amount; a random half of
// the strips can show a custom layer over their content. One full-frame pass.
class FinalRender {
public:
    // Parameter indices (the ids of the last three differ, see Plugin.cpp).
    enum Param {
        kSlices = 1, kAngle = 2, kSizeRandom = 3, kSizeRandomSeed = 4, kOffsetRandom = 5, kOffsetRandomSeed = 6,
        kBothDirection = 7, kCustomLayer = 8, kLayerOpacity = 9, kLayerRandomSeed = 10, kEdgeType = 11
    };
    static constexpr int kNumParams = 12;   // with the input layer
    static constexpr int kMaxSlices = 2000;
    static constexpr int kEdgeTypes = 4;    // Normal, Repeat, Mirror, Clamp
    static constexpr int kDefaultSlices = 30;
    static constexpr int kDefaultEdgeType = 0;   // Normal (the popup's first choice)

    // No OpenGL work: the program is built on first use, the quad on the
    // first draw.
    FinalRender();
    // Frees the program, the quad and a custom layer not yet drawn: call with
    // one of the plug-in's contexts current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Reads the parameters and uploads the custom layer (transparent when
    // none is chosen or it cannot be read). A value that cannot be read keeps
    // its last one; the result tells whether every read succeeded. Needs the
    // render context current.
    bool prepare(PF_InData* in_data, PF_OutData* out_data);
    // One pass into the bound render target: `texture` the uploaded input,
    // `size` its width and height. The range factor is not used (8-bit
    // input only). Deletes the custom layer texture.
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    // The values as read: fractions for percentages, degrees for the angle.
    int slices() const { return mSlices; }
    double angle() const { return mAngle; }
    double offsetRandom() const { return mOffsetRandom; }
    int offsetSeed() const { return mOffsetSeed; }
    bool bothDirections() const { return mBothDirections; }
    double sizeRandom() const { return mSizeRandom; }
    int sizeSeed() const { return mSizeSeed; }
    bool hasCustomLayer() const { return mHasCustomLayer; }
    double layerOpacity() const { return mLayerOpacity; }
    int layerSeed() const { return mLayerSeed; }
    int edgeType() const { return mEdgeType; }

private:
    void readCustomLayer(PF_InData* in_data, PF_OutData* out_data, bool& allRead);

    FullFrameQuad mQuad;
    std::unique_ptr<OpenglShader> mShader;
    // Fields start at the parameters' defaults.
    int mSlices = kDefaultSlices;
    double mAngle = 0;              // degrees
    double mOffsetRandom = 0;       // fraction of the frame's extent
    int mOffsetSeed = 0;
    bool mBothDirections = true;
    double mSizeRandom = 0;         // fraction
    int mSizeSeed = 0;
    gl::GLuint mCustomLayer = 0;     // the custom layer of the current frame (the frame buffer's)
    bool mHasCustomLayer = false;   // a layer is chosen (and was read)
    double mLayerOpacity = 1.0;     // fraction
    int mLayerSeed = 0;
    int mEdgeType = kDefaultEdgeType;
};

TAMREL_END_NAMESPACE
