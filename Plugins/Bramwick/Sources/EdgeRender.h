#pragma once

#include <glbinding/gl33core/gl.h>

#include <memory>

#include "BevelParams.h"
#include "GL/FullFrameQuad.h"
#include "GL/GLObjects.h"
#include "HostApi.h"
#include "Math/Color.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class DistanceField;
class OpenglShader;

// The 3D bevel: the layer's alpha edge becomes a height map (distance field),
// whose ramped heights give a surface normal, lit by two point or parallel
// lights (Cook-Torrance) and an ambient term. The surface colour comes from a
// solid colour, the map layer or a procedural pattern; the alpha is the
// height, clipped and feathered.
class EdgeRender {
public:
    // No OpenGL work: the distance field and the program are made on the
    // first draw.
    EdgeRender();
    // Frees the GL objects: call with one of the plug-in's contexts current.
    ~EdgeRender();

    EdgeRender(const EdgeRender&) = delete;
    EdgeRender& operator=(const EdgeRender&) = delete;

    // Reads the frame's parameters (pixel sizes divided by the downsample
    // denominator), uploading the map layer for this frame. Values outside
    // their valid ranges are limited to them; a failed read keeps the last
    // value. Returns whether every read succeeded. Needs the render context.
    bool prepare(PF_InData* in_data, PF_OutData* out_data);

    // Renders the bevel of `texture` (the uploaded input, host channel order,
    // `size` pixels) into the current render target, premultiplied.
    // `multiplier16bit` is not used: only the layer's alpha is read.
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    // Builds the lighting program for the map type when there is none.
    void buildShader();

    // The lighting pass over `heightMap`; the scales multiply the light
    // strengths and ambient, the edge clip and the edge feather. The first
    // argument is not used.
    void draw(gl::GLuint texture, gl::GLuint heightMap, Vec2 size, double gamma, double lightScale,
              double clipScale, double featherScale);

    // What the last prepare read (for tests).
    double getStartPx() const { return startPx; }
    double getEndPx() const { return endPx; }
    double getSmooth() const { return smooth; }
    double getGamma() const { return gamma; }
    int getMapType() const { return mapType; }
    int getQuality() const { return quality; }
    double getMapSize() const { return mapSize; }
    double getRoughness() const { return roughness; }
    const Vec2& getLightPosition1() const { return lightPosition1; }
    const Vec2& getLightTarget2() const { return lightTarget2; }
    int getLightType2() const { return lightType2; }
    // How many lighting programs were made so far.
    int programBuilds() const { return mProgramBuilds; }

private:
    // One light's six values, read from the parameters after its type.
    bool readLight(PF_InData* in_data, PF_OutData* out_data, int typeIndex, int& type, Vec2& position,
                   double& height, Vec2& target, Color& color, double& intensity);
    void setLightUniforms(const char* suffix, int type, const Vec2& position, double height, const Vec2& target,
                          const Color& color, double strength, const Vec2& size) const;
    // The map the program samples: this frame's map layer, else a
    // transparent texel.
    gl::GLuint colorMapTexture();

    FullFrameQuad mQuad;
    std::unique_ptr<OpenglShader> mShader;
    std::unique_ptr<DistanceField> mDistanceField;
    int mProgramBuilds = 0;

    // The host values of "Bevel Start" and "Bevel End", kept for a failed read.
    double bevelStart = BevelParams::kBevelStartDefault;
    double bevelEnd = BevelParams::kBevelEndDefault;

    // The downsample divisor of the frame: the normal's slope is per pixel
    // of the full resolution.
    double downsample = 1.0;
    double startPx = BevelParams::kBevelStartDefault;
    double endPx = BevelParams::kBevelEndDefault;
    double bevelHeight = BevelParams::kBevelHeightDefault / 100.0;
    double gamma = BevelParams::kGammaDefault;
    double smooth = BevelParams::kSmoothDefault;
    double edgeClip = BevelParams::kEdgeClipDefault / 100.0;
    double edgeFeather = BevelParams::kEdgeFeatherDefault / 100.0;
    int mapType = BevelParams::kMapColor;
    Color solidColor;
    double mapSize = BevelParams::kMapSizeDefault / 100.0;
    double mapEvolution = 0.0;
    gl::GLuint mapTexture = 0;   // this frame's map layer (the frame buffer's); forgotten after draw
    GLTexture mEmptyMap;    // a transparent texel, made when first needed
    double metallic = BevelParams::kMetallicDefault / 100.0;
    double roughness = BevelParams::kRoughnessDefault / 100.0;
    double ambient = BevelParams::kAmbientDefault / 100.0;
    int quality = 0;

    // Points start at (0, 0): their defaults are fractions of a layer size
    // not known before the first frame.
    int lightType1 = 0;
    Vec2 lightPosition1;
    double lightHeight1 = BevelParams::kL1HeightDefault / 100.0;
    Vec2 lightTarget1;
    Color lightColor1;
    double lightIntensity1 = BevelParams::kLightIntensityDefault / 100.0;

    int lightType2 = 0;
    Vec2 lightPosition2;
    double lightHeight2 = BevelParams::kL2HeightDefault / 100.0;
    Vec2 lightTarget2;
    Color lightColor2;
    double lightIntensity2 = BevelParams::kLightIntensityDefault / 100.0;
};

TAMREL_END_NAMESPACE
