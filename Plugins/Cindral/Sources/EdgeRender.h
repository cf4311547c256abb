#pragma once

#include <glbinding/gl33core/gl.h>

#include "GL/FullFrameQuad.h"
#include "HostApi.h"
#include "Math/Vec2.h"
#include "NeonSettings.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class DistanceField;
class OpenglShader;

// The neon outline: up to 100 coloured glowing strokes spaced between a
// start and an end distance inside the layer's shape or outside it, drawn
// alone or over the layer. A distance map of the shape (DistanceField)
// comes first; one full-frame pass then evaluates every stroke per pixel.
class EdgeRender {
public:
    EdgeRender();
    ~EdgeRender();

    EdgeRender(const EdgeRender&) = delete;
    EdgeRender& operator=(const EdgeRender&) = delete;

    // Reads the parameters. A value that cannot be read keeps the last one
    // read (the default at first). Returns whether all were read.
    bool prepare(PF_InData* in_data, PF_OutData* out_data);

    // Renders the neon of the layer `texture` (host order, `size` pixels)
    // into the current render target. `multiplier16bit` is not used: the
    // neon takes 8-bit input only.
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    const NeonSettings& settings() const { return mSettings; }
    const DistanceField& distanceField() const { return *mDistanceField; }

private:
    void setUniforms(const NeonSettings::Frame& frame, const Vec2& size, gl::GLuint texture);

    FullFrameQuad mQuad;
    OpenglShader* mShader;
    DistanceField* mDistanceField;
    NeonSettings mSettings;
};

TAMREL_END_NAMESPACE
