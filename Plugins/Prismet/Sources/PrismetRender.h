#pragma once

#include <glbinding/gl33core/gl.h>

#include <memory>

#include "GL/FullFrameQuad.h"
#include "GL/OpenglShader.h"
#include "Math/Affine.h"
#include "Math/Vec2.h"
#include "Math/Vec3.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The channel order popup, 0-based; each name lists the channels in the
// order of their offset factors -1, 0 and +1.
typedef int ChannelOrder;
enum {
    ChannelOrderRGB = 0,
    ChannelOrderRBG = 1,
    ChannelOrderGRB = 2,
    ChannelOrderGBR = 3,
    ChannelOrderBRG = 4,
    ChannelOrderBGR = 5
};

// Splits the layer into red, green and blue, moves each channel by its own
// multiple of a common offset, zooms each about the frame centre and pushes
// each towards white or black; alpha stays. One full-frame pass.
class PrismetRender {
public:
    // No OpenGL work: the program is built on its first use.
    PrismetRender();
    // Frees the program, the quad buffer and the current context's vertex
    // array: call with one of the plug-in's contexts current.
    ~PrismetRender();

    PrismetRender(const PrismetRender&) = delete;
    PrismetRender& operator=(const PrismetRender&) = delete;

    void setOrder(ChannelOrder order) { mOrder = order; }
    void setShiftDistance(float pixels) { mShiftDistance = pixels; }
    void setShiftAngle(float degrees) { mShiftAngle = degrees; }
    // Lightness of R, G and B in -1..1.
    void setChannelOpacity(float r, float g, float b) { mChannelOpacity.set(r, g, b); }
    // Scale of R, G and B, 1 = unchanged.
    void setChannelScale(float r, float g, float b) { mChannelScale.set(r, g, b); }

    // The per-channel sampling transforms for the main frame buffer's size.
    void composeTransform();
    // The same for a frame of width x height pixels.
    void composeTransform(double width, double height);
    // One pass of `texture` into the current render target.
    void draw(gl::GLuint texture, float multiplier16bit);

    // Offset factors of R, G and B for an order; 1, 1, 1 outside 0..5.
    static void OffsetFactors(ChannelOrder order, int factors[3]);

    ChannelOrder order() const { return mOrder; }
    float shiftDistance() const { return mShiftDistance; }
    float shiftAngle() const { return mShiftAngle; }
    const Vec3& channelOpacity() const { return mChannelOpacity; }
    const Vec3& channelScale() const { return mChannelScale; }
    const Affine& rTransform() const { return mRTransform; }
    const Affine& gTransform() const { return mGTransform; }
    const Affine& bTransform() const { return mBTransform; }

private:
    std::unique_ptr<OpenglShader> mShader;
    FullFrameQuad mQuad{FullFrameQuad::Layout::XYUV};
    ChannelOrder mOrder = ChannelOrderRGB;
    float mShiftDistance = 0.0f;
    float mShiftAngle = 0.0f;
    Vec3 mChannelOpacity{0.0, 0.0, 0.0};
    Vec3 mChannelScale{1.0, 1.0, 1.0};
    Affine mRTransform;
    Affine mGTransform;
    Affine mBTransform;
};

TAMREL_END_NAMESPACE
