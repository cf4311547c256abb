#pragma once

#include <glbinding/gl33core/gl.h>

#include <memory>

#include "GL/FullFrameQuad.h"
#include "GL/GLObjects.h"
#include "GL/OpenglShader.h"
#include "HostApi.h"
#include "LayerMotion.h"
#include "Math/Affine.h"
#include "Math/Color.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The layer transition: the effect's layer turns into a target layer as
// Progress goes from 0 to 100 %. Both are drawn through their own moving
// transform with wiggle, a lens distortion with chromatic aberration and a
// colour grade that peaks half-way, and are cross-faded. One full-frame pass.
class FinalRender {
public:
    typedef Tamrel::TAMREL_EFFECT::ActionMode ActionMode;

    enum Param {
        kTargetLayer = 1, kLayerMode = 2, kProgress = 3, kCenter = 5, kOffsetX = 6, kOffsetY = 7,
        kOffsetMode = 8, kScaleX = 9, kScaleY = 10, kScaleMode = 11, kRotation = 12, kRotationMode = 13,
        kWigglePosition = 16, kWiggleRotation = 17, kWiggleScale = 18, kWiggleFrequency = 19,
        kUniformWiggle = 20, kDistortionScale = 23, kChromaticAberrationScale = 24, kDistortionMode = 25,
        kTintColor = 28, kTintStrength = 29, kHue = 30, kSaturation = 31, kBrightness = 32, kContrast = 33
    };
    static constexpr int kNumParams = 35;   // with the input layer
    static constexpr int kLayerModes = 3;   // Normal, Repeat, Mirror
    static constexpr int kDefaultLayerMode = 2;   // Mirror

    // The uniforms of the colour grade at one Progress.
    struct Grade {
        double tint = 0;
        double hueAdjust = 0;   // radians
        double saturation = 1;
        double brightness = 0;
        double contrast = 1;
    };
    // The lens uniforms at one Progress.
    struct Lens {
        double distortion0 = 0;
        double distortion1 = 0;
        double chromaticAberration = 0;
    };

    // No OpenGL work: the program is built on first use, the quad on the
    // first draw.
    FinalRender();
    // Frees the program, the quad and a target layer not yet drawn: call
    // with one of the plug-in's contexts current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Reads every parameter at the current time and uploads the target
    // layer (transparent when none is chosen or it cannot be read). A value
    // that cannot be read keeps its last one; the result tells whether every
    // read succeeded. Needs the render context current.
    bool prepare(PF_InData* in_data, PF_OutData* out_data);
    // One pass into the bound render target: `inputTexture` the uploaded
    // layer, `viewSize` the output size in pixels. Deletes the target-layer
    // texture.
    void draw(PF_InData* in_data, unsigned int inputTexture, float multiplier16bit, Vec2 viewSize);

    static double ActionProgress(double progress, ActionMode mode) { return ActionProgressOf(progress, mode); }
    // The inverse transform of the start layer (side 1) or the end layer
    // (other sides) at the current time of in_data.
    void makeTransform(PF_InData* in_data, double side, const Vec2& viewSize, Affine& out);

    Grade gradeAt(double progress) const;
    Lens lensAt(double progress) const;

    const LayerMotion& motion() const { return mMotion; }
    int layerMode() const { return mLayerMode; }
    const Color& tintColor() const { return mTintColor; }
    double tintStrength() const { return mTintStrength; }
    double hue() const { return mHue; }
    double saturation() const { return mSaturation; }
    double brightness() const { return mBrightness; }
    double contrast() const { return mContrast; }
    double distortionScale() const { return mDistortionScale; }
    double chromaticAberrationScale() const { return mChromaticAberrationScale; }
    ActionMode distortionMode() const { return mDistortionMode; }
    const Wiggles& lastWiggles() const { return mWiggles; }

private:
    void readTargetLayer(PF_InData* in_data, PF_OutData* out_data, bool& allRead);
    bool readMode(PF_InData* in_data, PF_OutData* out_data, int index, ActionMode& mode);

    FullFrameQuad mQuad;
    std::unique_ptr<OpenglShader> mShader;
    gl::GLuint mTargetLayer = 0;         // the end layer of the current frame (the frame buffer's)
    // Fields start at the parameters' defaults.
    int mLayerMode = kDefaultLayerMode;
    LayerMotion mMotion;                // progress, centre, offset, scale, rotation, wiggle
    double mDistortionScale = 0;        // fraction
    double mChromaticAberrationScale = 0;
    ActionMode mDistortionMode = kPingPong;
    Wiggles mWiggles;                   // of the last makeTransform
    Color mTintColor{1.0, 0.0, 100.0 / 255.0, 1.0};
    double mTintStrength = 0;           // fractions of the sliders
    double mHue = 0;
    double mSaturation = 0;
    double mBrightness = 0;
    double mContrast = 0;
};

TAMREL_END_NAMESPACE
