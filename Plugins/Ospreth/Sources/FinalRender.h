#pragma once

#include <glbinding/gl33core/gl.h>

#include <memory>

#include "GL/FullFrameQuad.h"
#include "GL/OpenglShader.h"
#include "HostApi.h"
#include "Math/Color.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The banknote engraving look: the layer's brightness cut to six steps, and
// up to six layers of fine wavy lines drawn over a white or transparent
// ground, the darker a pixel the more layers. One full-frame pass.
class FinalRender {
public:
    // Parameter indices (the input layer is 0). Wave Height and Threshold
    // share the id 2 in the host's projects.
    enum {
        kWaveWidth = 1,
        kWaveHeight = 2,
        kThreshold = 3,
        kWaveColor = 4,
        kUseLayerColor = 5,
        kCenter = 6,
        kTransparentBackground = 7,
        kNumParams = 8
    };

    static constexpr double kDefaultWaveWidth = 50.0;
    static constexpr double kDefaultWaveHeight = 10.0;
    static constexpr double kDefaultThreshold = 100.0; // percent

    // No OpenGL work: the program is built on its first use.
    FinalRender();
    // Frees the program and the quad: call with one of the plug-in's
    // contexts current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Reads the parameters; a value that cannot be read keeps its last one.
    // Returns whether every read succeeded.
    bool prepare(PF_InData* in_data, PF_OutData* out_data);
    // One full-frame pass of the uploaded `texture` (size pixels) into the
    // current render target, premultiplied.
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    double waveWidth() const { return mWaveWidth; }
    double waveHeight() const { return mWaveHeight; }
    double threshold() const { return mThreshold; }
    const Color& waveColor() const { return mWaveColor; }
    bool useLayerColor() const { return mUseLayerColor; }
    const Vec2& centre() const { return mCentre; }
    bool transparentBackground() const { return mTransparentBackground; }
    double lineScale() const { return mLineScale; }

private:
    FullFrameQuad mQuad;
    std::unique_ptr<OpenglShader> mShader;
    double mWaveWidth = kDefaultWaveWidth;   // pixels at the current downsampling
    double mWaveHeight = kDefaultWaveHeight; // pixels at the current downsampling
    double mThreshold = kDefaultThreshold / 100.0;
    Color mWaveColor{23 / 255.0, 37 / 255.0, 50 / 255.0, 1.0};
    bool mUseLayerColor = false;
    Vec2 mCentre;
    bool mTransparentBackground = false;
    // The line spacing and thicknesses, fixed in full-resolution pixels,
    // times this (1 / the downsample divisor).
    double mLineScale = 1.0;
};

TAMREL_END_NAMESPACE
