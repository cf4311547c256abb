/*
 * Reads the effect's parameters into members and draws one displaced frame from them. prepare()
 * has to run before each draw(): it refreshes the members, fetches the map texture that draw()
 * forgets when it is done, and drops the shader when the map type changes. draw() then builds a
 * shader if there is none, sends the members as uniforms and draws the quad. The members outlive
 * the frame, so a value that cannot be read keeps its last one.
 */
#include "FinalRender.h"

#include <algorithm>

#include "DisplacementShaders.h"
#include "GL/GLMainFrameBuffer.h"
#include "Helper/ParamHelper.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Angles stay in degrees in the members and are converted only when sent to the shader: 90 degrees
// becomes about 1.5708.
const double kRadiansPerDegree = 0.017453292519943;

float Flag(bool on)
{
    return on ? 1.0f : 0.0f;
}

} // namespace

FinalRender::FinalRender() = default;

FinalRender::~FinalRender() = default;

bool FinalRender::prepare(PF_InData* in_data, PF_OutData* out_data)
{
    // Starts from the current type, so a failed read looks like no change and the shader is kept.
    int mapType = mMapType;
    bool allRead = ParamHelper::ReadPopUp(in_data, out_data, kMapType, mapType);
    if (mapType != mMapType) {
        mMapType = mapType;
        mShader.reset();   // the next draw builds the new type's shader
    }

    // The same test is made in draw() and DisplacementFragmentSource: any value but kLayerMap
    // means the pattern. The three must agree, or the uniforms would not fit the shader.
    if (mMapType == kLayerMap)
        allRead = readMapLayer(in_data, out_data) && allRead;
    else
        allRead = readPattern(in_data, out_data) && allRead;

    // The read stands to the left of && so that it runs even after an earlier failure; the other
    // way round, one failure would skip all later reads.
    allRead = ParamHelper::ReadFloat(in_data, out_data, kGamma, mMapGamma) && allRead;
    allRead = ParamHelper::ReadBool(in_data, out_data, kInvertMap, mInvertMap) && allRead;
    allRead = ParamHelper::ReadBool(in_data, out_data, kShowMap, mShowMap) && allRead;
    allRead = ParamHelper::ReadBool(in_data, out_data, kReflect, mReflect) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kCenterX, mDisplaceCenter.x) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kCenterY, mDisplaceCenter.y) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kTranslateX, mDisplaceOffset.x) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kTranslateY, mDisplaceOffset.y) && allRead;
    // 100 percent is read as 1.0, the neutral scale, because the shader works with scale - 1.
    allRead = ParamHelper::ReadPercent(in_data, out_data, kScaleX, mDisplaceScale.x) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kScaleY, mDisplaceScale.y) && allRead;
    allRead = ParamHelper::ReadAngle(in_data, out_data, kRotation, mDisplaceRotation) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kAlpha, mDisplaceAlpha) && allRead;
    allRead = ParamHelper::ReadPopUp(in_data, out_data, kEdgeType, mEdgeType) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kChromaticAberration, mChromaticAberration) && allRead;
    // A popup value the list does not hold falls back to the first choice.
    if (mEdgeType < 0 || mEdgeType >= kEdgeTypes)
        mEdgeType = 0;
    return allRead;
}

bool FinalRender::readMapLayer(PF_InData* in_data, PF_OutData* out_data)
{
    // Stays 0 unless the read supplies a texture, which is how a failed read is told apart below.
    unsigned texture = 0;
    Vec2 size;
    float multiplier = 1.0f;
    bool allRead = ParamHelper::ReadLayer(in_data, out_data, kMapLayer, texture, size, multiplier);
    // A layer that could not be read is transparent, as a missing one is,
    // never texture 0.
    mMapTexture = texture != 0 ? texture : GLMainFrameBuffer::mainFrameBuffer()->transparentTexture();
    allRead = ParamHelper::ReadPopUp(in_data, out_data, kMapChannel, mMapChannel) && allRead;
    if (mMapChannel < 0 || mMapChannel >= kMapChannels)
        mMapChannel = 0;
    return allRead;
}

bool FinalRender::readPattern(PF_InData* in_data, PF_OutData* out_data)
{
    bool allRead = ParamHelper::ReadInt(in_data, out_data, kColumns, mColumns);
    allRead = ParamHelper::ReadInt(in_data, out_data, kRows, mRows) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kOffsetX, mPatternOffset.x) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kOffsetY, mPatternOffset.y) && allRead;
    allRead = ParamHelper::ReadAngle(in_data, out_data, kPatternRotation, mPatternRotation) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kBlur, mPatternBlur) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kRandomX, mPatternRandom.x) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kRandomY, mPatternRandom.y) && allRead;
    allRead = ParamHelper::ReadInt(in_data, out_data, kPositionSeed, mPositionSeed) && allRead;
    allRead = ParamHelper::ReadInt(in_data, out_data, kColorSeed, mColorSeed) && allRead;
    // The cell counts divide the frame and Blur enters pow(1 - blur, 6):
    // both are kept within the parameters' ranges.
    mColumns = std::min(std::max(mColumns, 1), kMaxCells);
    // A count of 0 becomes 1 and 5000 becomes 3000, whatever the host delivers.
    mRows = std::min(std::max(mRows, 1), kMaxCells);
    mPatternBlur = std::min(std::max(mPatternBlur, 0.0), 1.0);
    return allRead;
}

void FinalRender::setPatternUniforms()
{
    mShader->setUniform2f("columnsRows", float(mColumns), float(mRows));
    // Blur sets the exponent of the cell weights, 1 + 63 * (1 - blur)^6: 64 at 0 for hard cells,
    // about 2 at 0.5, and 1 at full blur.
    mShader->setUniform1f("patternBlur", float(mPatternBlur));
    mShader->setUniform1f("patternRotation", float(mPatternRotation * kRadiansPerDegree));
    // The shader adds the seed to whole cell coordinates before hashing. A whole number would
    // merely slide the pattern by cells; divided by 10000, a seed of 5000 adds 0.5 and gives other
    // values.
    mShader->setUniform1f("colorRandomSeed", float(mColorSeed) / 10000.0f);
    mShader->setUniform2f("patternOffset", mPatternOffset);
    mShader->setUniform2f("patternRandom", mPatternRandom);
    mShader->setUniform1f("patternRandomSeed", float(mPositionSeed) / 10000.0f);
}

void FinalRender::draw(GLuint texture, float multiplier16bit, Vec2 size)
{
    // True on the first draw and after prepare() saw a new map type. The attribute locations are
    // given before the program is first used, since they take effect only at linking, and must
    // match the quad's vertex layout.
    if (!mShader) {
        mShader.reset(new OpenglShader(kDisplacementVertexSource, DisplacementFragmentSource(mMapType)));
        mShader->addAttributeBinding("position", 0);
        mShader->addAttributeBinding("input_uv", 1);
    }
    // OpenGL sets uniforms on the program in use, so this comes before all of them.
    mShader->useProgram();
    mQuad.bind();

    // The map goes to texture unit 1, as unit 0 holds the layer being displaced.
    if (mMapType == kLayerMap) {
        mShader->setUniformTexture("mapTexture", GL_TEXTURE_2D, mMapTexture, 1);
        mShader->setUniform1i("mapChannel", mMapChannel);
    } else {
        setPatternUniforms();
    }
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    mShader->setUniform2f("viewPort", size);
    mShader->setUniform2f("displaceCenter", mDisplaceCenter);
    mShader->setUniform2f("displaceOffset", mDisplaceOffset);
    mShader->setUniform2f("displaceScale", mDisplaceScale);
    mShader->setUniform1f("displaceRotation", float(mDisplaceRotation * kRadiansPerDegree));
    mShader->setUniform1f("mapGamma", float(mMapGamma));
    // Full aberration is sent as 0.1, so red is read at the amount minus 0.1 and blue at the
    // amount plus 0.1.
    mShader->setUniform1f("chromaticAberration", float(mChromaticAberration * 0.1));
    mShader->setUniform1f("displaceAlpha", float(mDisplaceAlpha));
    mShader->setUniform1i("edgeType", mEdgeType);
    mShader->setUniform1f("showMap", Flag(mShowMap));
    mShader->setUniform1f("invertMap", Flag(mInvertMap));
    mShader->setUniform1f("reflect", Flag(mReflect));

    // Six vertices make the two triangles of the quad.
    glDrawArrays(GL_TRIANGLES, 0, 6);

    FullFrameQuad::unbind();
    // Unit 1 is cleared before unit 0, so that unit 0 is left active for whatever draws next.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The map layer lives for one frame.
    mMapTexture = 0;
}

TAMREL_END_NAMESPACE
