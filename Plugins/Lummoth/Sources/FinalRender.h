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

// The displacement map: a grey map value per output pixel, from a pattern of
// soft random cells or from one channel of another layer, moves, scales and
// rotates where each pixel reads the layer. One full-frame pass; the shader
// of the current map type is built on the first draw after a change.
class FinalRender {
public:
    // Parameter indices (every id equals its index).
    enum Param {
        kMapType = 2, kColumns = 4, kRows = 5, kOffsetX = 6, kOffsetY = 7, kPatternRotation = 8, kBlur = 9,
        kRandomX = 10, kRandomY = 11, kPositionSeed = 12, kColorSeed = 13, kMapLayer = 16, kMapChannel = 17,
        kGamma = 19, kInvertMap = 20, kShowMap = 21, kReflect = 24, kTranslateX = 25, kTranslateY = 26,
        kCenterX = 27, kCenterY = 28, kScaleX = 29, kScaleY = 30, kRotation = 31, kAlpha = 32, kEdgeType = 33,
        kChromaticAberration = 34
    };
    static constexpr int kNumParams = 36;   // with the input layer
    static constexpr int kMaxCells = 3000;  // Columns and Rows
    static constexpr int kMapChannels = 5;  // Luma, Red, Green, Blue, Alpha
    static constexpr int kEdgeTypes = 4;    // Normal, Repeat, Mirror, Clamp

    // No OpenGL work: the quad and the shader are made on the first draw.
    FinalRender();
    // Frees the shader, the quad and a map texture not yet drawn: call with
    // one of the plug-in's contexts current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Reads the parameters (those of the map type not chosen are skipped)
    // and, for the layer map, uploads the map layer; a map layer that is
    // missing or cannot be read is transparent. A value that cannot be read
    // keeps its last one; the result tells whether all were read. Needs the
    // render context current.
    bool prepare(PF_InData* in_data, PF_OutData* out_data);
    // One pass into the bound render target: `texture` the uploaded input,
    // `size` its width and height in pixels. Deletes the map texture.
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    // The values as read (fractions for percentages, degrees for angles).
    int mapType() const { return mMapType; }
    int mapChannel() const { return mMapChannel; }
    int columns() const { return mColumns; }
    int rows() const { return mRows; }
    const Vec2& patternOffset() const { return mPatternOffset; }
    double patternRotation() const { return mPatternRotation; }
    double patternBlur() const { return mPatternBlur; }
    const Vec2& patternRandom() const { return mPatternRandom; }
    int positionSeed() const { return mPositionSeed; }
    int colorSeed() const { return mColorSeed; }
    const Vec2& displaceCenter() const { return mDisplaceCenter; }
    const Vec2& displaceOffset() const { return mDisplaceOffset; }
    const Vec2& displaceScale() const { return mDisplaceScale; }
    double displaceRotation() const { return mDisplaceRotation; }
    double displaceAlpha() const { return mDisplaceAlpha; }
    double mapGamma() const { return mMapGamma; }
    bool invertMap() const { return mInvertMap; }
    bool showMap() const { return mShowMap; }
    int edgeType() const { return mEdgeType; }
    double chromaticAberration() const { return mChromaticAberration; }
    bool reflect() const { return mReflect; }
    bool hasShader() const { return mShader != nullptr; }

private:
    bool readPattern(PF_InData* in_data, PF_OutData* out_data);
    bool readMapLayer(PF_InData* in_data, PF_OutData* out_data);
    void setPatternUniforms();

    FullFrameQuad mQuad;
    std::unique_ptr<OpenglShader> mShader;
    // Fields start at the parameters' defaults.
    int mMapType = 0;            // 0 Pattern, 1 Layer
    gl::GLuint mMapTexture = 0;   // the map layer of the current frame (the frame buffer's)
    int mMapChannel = 0;         // 0 Luma .. 4 Alpha
    int mColumns = 30;
    int mRows = 30;
    Vec2 mPatternOffset;         // fractions of the frame size
    double mPatternRotation = 0; // degrees
    double mPatternBlur = 0;     // fraction
    Vec2 mPatternRandom;         // fractions of a cell
    int mPositionSeed = 0;
    int mColorSeed = 0;
    Vec2 mDisplaceCenter;        // fractions of the frame size
    Vec2 mDisplaceOffset;        // fractions of the frame size
    Vec2 mDisplaceScale{1.0, 1.0};
    double mDisplaceRotation = 0; // degrees
    double mDisplaceAlpha = 0;   // fraction
    double mMapGamma = 1.0;
    bool mInvertMap = false;
    bool mShowMap = false;
    int mEdgeType = 0;           // 0 Normal, 1 Repeat, 2 Mirror, 3 Clamp
    double mChromaticAberration = 0; // fraction
    bool mReflect = true;
};

TAMREL_END_NAMESPACE
