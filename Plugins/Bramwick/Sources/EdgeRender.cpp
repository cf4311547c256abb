/*
 * Turns the layer's alpha edge into a lit bevel in two GPU passes, a distance field and then a
 * lighting pass that reads it as a height map. Each frame prepare must run before draw: it reads
 * and limits the parameters, stores them in members, and both passes take their settings from
 * there. A changed map type drops the lighting program, and the next draw builds it again. The map
 * layer's texture lasts for one frame, so draw forgets it at the end.
 */
#include "EdgeRender.h"

#include <algorithm>
#include <string>

#include "BevelMath.h"
#include "BevelShaders.h"
#include "GL/GLUtilities.h"
#include "GL/OpenglShader.h"
#include "Helper/Downsample.h"
#include "Helper/ParamHelper.h"
#include "Math/Vec3.h"
#include "Renderers/DistanceField.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

using namespace BevelParams;

// Maps colour bytes to fractions, with opaque alpha. Dividing by 255.0 keeps the fraction that
// integer division would lose: 51 gives 0.2.
Color ColorOf(const unsigned char* rgb)
{
    return Color(rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, 1.0);
}

} // namespace

// Runs without a current context, so the program and the empty map stay null here and are made on
// demand while drawing.
EdgeRender::EdgeRender()
    : mDistanceField(new DistanceField()),
      solidColor(ColorOf(kColorDefault)),
      lightColor1(ColorOf(kL1ColorDefault)),
      lightColor2(ColorOf(kL2ColorDefault))
{
}

// Defined here because the header only forward-declares DistanceField and OpenglShader, and
// unique_ptr needs the complete types to delete them.
EdgeRender::~EdgeRender() = default;

bool EdgeRender::prepare(PF_InData* in_data, PF_OutData* out_data)
{
    const double ds = DownsampleDivisor(in_data);
    downsample = ds;
    bool allRead = true;
    // The read has already run when its result arrives as an argument, so an early failure never
    // skips the later reads.
    auto note = [&allRead](bool read) { allRead = read && allRead; };

    // A start beyond the end swaps their roles.
    note(ParamHelper::ReadFloat(in_data, out_data, kBevelStart, bevelStart));
    note(ParamHelper::ReadFloat(in_data, out_data, kBevelEnd, bevelEnd));
    bevelStart = BevelMath::Clamp(bevelStart, kBevelMin, kBevelMax, kBevelStartDefault);
    bevelEnd = BevelMath::Clamp(bevelEnd, kBevelMin, kBevelMax, kBevelEndDefault);
    // With start 20, end 5 and a divisor of 2, startPx becomes 2.5 and endPx 10. Sorting the
    // derived pair leaves bevelStart and bevelEnd as the host gave them.
    startPx = std::min(bevelStart, bevelEnd) / ds;
    endPx = std::max(bevelStart, bevelEnd) / ds;

    note(ParamHelper::ReadPercent(in_data, out_data, kBevelHeight, bevelHeight));
    // ReadPercent delivers fractions, so limits and defaults declared in percent are divided by
    // 100 here and below.
    bevelHeight = BevelMath::Clamp(bevelHeight, 0.0, 1.0, kBevelHeightDefault / 100.0);
    note(ParamHelper::ReadFloat(in_data, out_data, kGamma, gamma));
    gamma = BevelMath::Clamp(gamma, kGammaMin, kGammaMax, kGammaDefault);
    double smoothValue = smooth * ds;
    note(ParamHelper::ReadFloat(in_data, out_data, kSmooth, smoothValue));
    smooth = BevelMath::Clamp(smoothValue, kSmoothMin, kSmoothMax, kSmoothDefault) / ds;

    note(ParamHelper::ReadPercent(in_data, out_data, kEdgeClip, edgeClip));
    edgeClip = BevelMath::Clamp(edgeClip, 0.0, 1.0, kEdgeClipDefault / 100.0);
    note(ParamHelper::ReadPercent(in_data, out_data, kEdgeFeather, edgeFeather));
    edgeFeather = BevelMath::Clamp(edgeFeather, 0.0, 1.0, kEdgeFeatherDefault / 100.0);

    // Another map type needs another program, built at the next draw.
    int newMapType = mapType;
    note(ParamHelper::ReadPopUp(in_data, out_data, kMapType, newMapType));
    newMapType = BevelMath::ClampChoice(newMapType, kMapTypeCount);
    if (newMapType != mapType) {
        mShader.reset();
        mapType = newMapType;
    }

    note(ParamHelper::ReadColor(in_data, out_data, kColor, solidColor));
    unsigned layerTexture = 0;
    Vec2 layerSize;
    float layerMultiplier = 1.0f;
    // The call also returns a size and a multiplier, which this renderer does not use.
    const bool layerRead =
        ParamHelper::ReadLayer(in_data, out_data, kMapLayer, layerTexture, layerSize, layerMultiplier);
    note(layerRead);
    // Unlike the other values, a failed layer read does not keep the last one: that texture
    // belonged to an earlier frame. Zero makes colorMapTexture fall back to the transparent texel.
    mapTexture = layerRead ? layerTexture : 0;

    note(ParamHelper::ReadPercent(in_data, out_data, kMapSize, mapSize));
    mapSize = BevelMath::Clamp(mapSize, kMapSizeMin / 100.0, kMapSizeMax / 100.0, kMapSizeDefault / 100.0);
    note(ParamHelper::ReadAngle(in_data, out_data, kMapEvolution, mapEvolution));
    note(ParamHelper::ReadPercent(in_data, out_data, kMetallic, metallic));
    metallic = BevelMath::Clamp(metallic, 0.0, 1.0, kMetallicDefault / 100.0);
    note(ParamHelper::ReadPercent(in_data, out_data, kRoughness, roughness));
    roughness = BevelMath::Clamp(roughness, kRoughnessMin / 100.0, kRoughnessMax / 100.0, kRoughnessDefault / 100.0);
    note(ParamHelper::ReadPercent(in_data, out_data, kAmbient, ambient));
    ambient = BevelMath::Clamp(ambient, 0.0, 1.0, kAmbientDefault / 100.0);
    note(ParamHelper::ReadPopUp(in_data, out_data, kQuality, quality));
    quality = BevelMath::ClampChoice(quality, kQualityCount);

    note(readLight(in_data, out_data, kL1Type, lightType1, lightPosition1, lightHeight1, lightTarget1,
                   lightColor1, lightIntensity1));
    note(readLight(in_data, out_data, kL2Type, lightType2, lightPosition2, lightHeight2, lightTarget2,
                   lightColor2, lightIntensity2));
    return allRead;
}

// The light's other parameters sit at fixed offsets from its type, so both lights must keep the
// same parameter order. Each read stands to the left of && so that it runs even after an earlier
// one failed.
bool EdgeRender::readLight(PF_InData* in_data, PF_OutData* out_data, int typeIndex, int& type, Vec2& position,
                           double& height, Vec2& target, Color& color, double& intensity)
{
    bool allRead = ParamHelper::ReadPopUp(in_data, out_data, typeIndex, type);
    type = BevelMath::ClampChoice(type, kLightTypeCount);

    // The host hands points in the pixels of the world being rendered.
    allRead = ParamHelper::ReadVec2(in_data, out_data, typeIndex + kLightPositionOffset, position) && allRead;

    allRead = ParamHelper::ReadPercent(in_data, out_data, typeIndex + kLightHeightOffset, height) && allRead;
    height = BevelMath::Clamp(height, 0.0, kLightHeightMax / 100.0, 0.0);

    allRead = ParamHelper::ReadVec2(in_data, out_data, typeIndex + kLightTargetOffset, target) && allRead;

    allRead = ParamHelper::ReadColor(in_data, out_data, typeIndex + kLightColorOffset, color) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, typeIndex + kLightIntensityOffset, intensity) && allRead;
    intensity = BevelMath::Clamp(intensity, 0.0, kLightIntensityMax / 100.0, kLightIntensityDefault / 100.0);
    return allRead;
}

void EdgeRender::draw(GLuint texture, float, Vec2 size)
{
    // Quality is a zero-based choice: 0 gives scale 1, 1 gives scale 2. The number of levels
    // depends on this scale and on the far end of the bevel.
    const int scale = quality + 1;
    const int levels = BevelMath::DistanceFieldLevels(endPx, scale);

    // With blending off, each pass replaces what its target held instead of mixing with it.
    glDisable(GL_BLEND);
    mDistanceField->draw(texture, size, scale, levels, endPx, smooth, 0.0, Vec2(0.0, 0.0));

    buildShader();
    // The distance field's passes have put the frame's render target back.
    draw(texture, mDistanceField->readTexture(), size, gamma, 1.0, 1.0, 1.0);

    FullFrameQuad::unbind();
    // The next prepare reads the map layer again.
    mapTexture = 0;
}

void EdgeRender::buildShader()
{
    // An existing program is kept, which is right because prepare resets it whenever mapType
    // changes. Code that sets mapType elsewhere must reset it too.
    if (mShader)
        return;
    mShader.reset(new OpenglShader(BevelShaders::VertexText(), BevelShaders::FragmentText(mapType)));
    // These slots must match the attribute layout of the quad that the lighting pass binds.
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
    ++mProgramBuilds;
}

// The returned name stays owned by others: the map layer belongs to the frame, the empty texel to
// mEmptyMap, which is made once and then reused.
GLuint EdgeRender::colorMapTexture()
{
    if (mapTexture != 0)
        return mapTexture;
    if (!mEmptyMap)
        mEmptyMap.reset(GLUtilities::TransparentTexture());
    return mEmptyMap.get();
}

void EdgeRender::setLightUniforms(const char* suffix, int type, const Vec2& position, double height,
                                  const Vec2& target, const Color& color, double strength, const Vec2& size) const
{
    // The suffix picks the light's set of uniforms: "1" gives lt1, lp1, ltarget1, specColor1 and
    // specStrength1.
    const std::string n(suffix);
    mShader->setUniform1f("lt" + n, float(type));
    // Points become fractions of the layer size, so neither side of size may be zero. The height
    // is negated while the target stays at z = 0: a light at (480, 270) with height 0.5 on a 1920
    // x 1080 layer becomes (0.25, 0.25, -0.5).
    mShader->setUniform3f("lp" + n, Vec3(position.x / size.x, position.y / size.y, -height));
    mShader->setUniform3f("ltarget" + n, Vec3(target.x / size.x, target.y / size.y, 0.0));
    mShader->setUniform4f("specColor" + n, color);
    mShader->setUniform1f("specStrength" + n, float(strength));
}

void EdgeRender::draw(GLuint, GLuint heightMap, Vec2 size, double gammaValue, double lightScale, double clipScale,
                      double featherScale)
{
    buildShader();
    // Fetched before the texture units are set up below, since the first call may create a
    // texture.
    const GLuint colorMap = colorMapTexture();
    mShader->useProgram();
    mQuad.bind();

    setLightUniforms("1", lightType1, lightPosition1, lightHeight1, lightTarget1, lightColor1,
                     lightIntensity1 * lightScale, size);
    setLightUniforms("2", lightType2, lightPosition2, lightHeight2, lightTarget2, lightColor2,
                     lightIntensity2 * lightScale, size);
    mShader->setUniform4f("solidColor", solidColor);
    mShader->setUniform1f("ambientStrength", float(lightScale * ambient));
    mShader->setUniform1f("startClip", float(BevelMath::StartClip(startPx, endPx)));
    // Sent as a reciprocal, so a gamma of 2 arrives as 0.5. Direct callers of this overload must
    // not pass zero.
    mShader->setUniform1f("gamma", float(1.0 / gammaValue));
    mShader->setUniform1f("mapSize", float(mapSize));
    mShader->setUniform1f("mapEvolution", float(mapEvolution * 0.1));
    mShader->setUniform1f("roughness", float(roughness));
    mShader->setUniform1f("metallic", float(metallic));
    mShader->setUniform2f("viewSize", size);
    mShader->setUniform1f("pixelsPerPixel", float(downsample));
    mShader->setUniform1f("bevelHeight", float(bevelHeight));
    mShader->setUniform1f("edgeClip", float(clipScale * edgeClip));
    // The feather is reduced to a tenth: a setting of 0.5 with featherScale 1 arrives as 0.05.
    mShader->setUniform1f("edgeFeather", float(edgeFeather * 0.1 * featherScale));
    mShader->setUniformTexture("heightMap", GL_TEXTURE_2D, heightMap, 0);
    mShader->setUniformTexture("colorMap", GL_TEXTURE_2D, colorMap, 1);

    glDrawArrays(GL_TRIANGLES, 0, 6);

    // The first call clears whichever unit is active. Unit 0 is then selected and cleared, and
    // stays the active one for the code that follows.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    FullFrameQuad::unbind();
}

TAMREL_END_NAMESPACE
