/*
 * Paints a layer with a solid colour or a gradient in one pass. prepare reads the frame's
 * parameters into members and drops the program when the fill type or blend mode changed; draw
 * then builds a missing program, uploads stops and geometry and draws the quad, so prepare has to
 * come first. Stops sit in a map ordered by position that points into a colour list, which lets
 * them be entered in any order and still leave sorted.
 */
#include "FinalRender.h"

#include "FillShaderSource.h"
#include "Helper/Downsample.h"
#include "Helper/ParamHelper.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

} // namespace

FinalRender::FinalRender() = default;

FinalRender::~FinalRender() = default;

// Positions 0, 0.5 and 0.5 leave two stops, the third call overwriting the colour at index 1.
// Distinct positions matter because GLSL leaves smoothstep undefined when its two edges are equal.
void FinalRender::insertColorRecord(float position, Color const& color)
{
    const auto found = mColorIndex.find(position);
    if (found != mColorIndex.end()) {
        mColors[found->second] = color;
        return;
    }
    mColorIndex.emplace(position, static_cast<unsigned>(mColors.size()));
    mColors.push_back(color);
}

bool FinalRender::prepare(PF_InData* in_data, PF_OutData* out_data)
{
    using namespace FillParams;
    bool allRead = true;
    mColorIndex.clear();
    mColors.clear();

    int fillType = kSolid;
    // The read stands before && so that it still runs after an earlier one has failed; with the
    // operands swapped, one failure would skip the reads that follow.
    allRead = ParamHelper::ReadPopUp(in_data, out_data, kFillType, fillType) && allRead;
    fillType = ClampChoice(fillType, kFillTypeCount);
    if (fillType != mFillType) {
        mFillType = fillType;
        dropShader();
    }
    int blendMode = kNormal;
    allRead = ParamHelper::ReadPopUp(in_data, out_data, kBlendMode, blendMode) && allRead;
    blendMode = ClampChoice(blendMode, kBlendModeCount);
    if (blendMode != mBlendMode) {
        mBlendMode = blendMode;
        dropShader();
    }

    if (mFillType == kSolid) {
        Color color;   // opaque white unless read
        allRead = ParamHelper::ReadColor(in_data, out_data, kSolidColor, color) && allRead;
        insertColorRecord(0.0f, color);
        return allRead;
    }
    readGeometry(in_data, out_data, allRead);
    readStops(in_data, out_data, allRead);
    return allRead;
}

void FinalRender::readGeometry(PF_InData* in_data, PF_OutData* out_data, bool& allRead)
{
    using namespace FillParams;
    switch (mFillType) {
    case kLinear: {
        Vec2 start, end;
        allRead = ParamHelper::ReadVec2(in_data, out_data, kGradientStart, start) && allRead;
        allRead = ParamHelper::ReadVec2(in_data, out_data, kGradientEnd, end) && allRead;
        // The shader measures from complexPoint towards extent, so t is 0 at the start and 1 at
        // the end. Swapping the two would reverse the gradient.
        mComplexPoint = start;
        mExtent = end;
        break;
    }
    case kRadial: {
        Vec2 centre;
        double angle = 0.0, distance = 0.0, radius = 0.0;
        allRead = ParamHelper::ReadVec2(in_data, out_data, kRadialCenter, centre) && allRead;
        allRead = ParamHelper::ReadAngle(in_data, out_data, kFocalOffsetAngle, angle) && allRead;
        allRead = ParamHelper::ReadPercent(in_data, out_data, kFocalOffsetDistance, distance) && allRead;
        mComplexPoint = centre;
        // A radius of 600 at a divisor of 2 becomes 300. A failed read leaves the previous radius
        // in place.
        if (ParamHelper::ReadFloat(in_data, out_data, kRadialRadius, radius))
            mRadius = radius / DownsampleDivisor(in_data);
        else
            allRead = false;
        // On the circle itself the focal point would see no ray out of it;
        // it is kept one pixel inside.
        double offset = distance * mRadius;
        // Radius 300 at full distance gives 299. A zero radius comes here too and gives -1, a
        // focal point outside the circle, which the shader handles.
        if (offset == mRadius)
            offset = mRadius - 1.0;
        Vec2 focal(centre.x + offset, centre.y);
        focal.rotateAround(angle, centre);
        mExtent = focal;
        break;
    }
    default: {   // sweep
        Vec2 centre;
        allRead = ParamHelper::ReadVec2(in_data, out_data, kSweepCenter, centre) && allRead;
        // mExtent and mRadius keep older values here; the sweep code in the shader does not read
        // them.
        mComplexPoint = centre;
        break;
    }
    }
}

void FinalRender::readStops(PF_InData* in_data, PF_OutData* out_data, bool& allRead)
{
    using namespace FillParams;
    int choice = 0;   // "2"
    allRead = ParamHelper::ReadPopUp(in_data, out_data, kColorStopAmount, choice) && allRead;
    const int count = StopCountOfChoice(choice);
    for (int k = 1; k <= count; ++k) {
        const int group = StopGroupIndex(k);
        Color color;   // opaque white unless read
        double opacity = 0.0, position = 0.0;
        allRead = ParamHelper::ReadColor(in_data, out_data, group + kStopColor, color) && allRead;
        allRead = ParamHelper::ReadPercent(in_data, out_data, group + kStopOpacity, opacity) && allRead;
        allRead = ParamHelper::ReadPercent(in_data, out_data, group + kStopPosition, position) && allRead;
        // The stop's alpha is its opacity parameter, whatever alpha the colour came with.
        color.set(color.r(), color.g(), color.b(), opacity);
        insertColorRecord(static_cast<float>(position), color);
    }
}

void FinalRender::buildShader()
{
    if (mShader)
        return;
    mShader.reset(new OpenglShader(FillShaderSource::kVertexSource,
                                   FillShaderSource::FragmentSource(mFillType, mBlendMode)));
    mShader->addAttributeBinding("avertex", 0);
    mShader->addAttributeBinding("atcoord", 1);
}

void FinalRender::sortedStops(std::vector<float>& colors, std::vector<float>& positions) const
{
    colors.clear();
    positions.clear();
    // The map runs by position while mColors is in entry order, hence the lookup by index. Red at
    // 0.8 followed by blue at 0.2 comes out as blue, red, the order the shader needs to mix from
    // stop to stop.
    for (const auto& stop : mColorIndex) {
        const Color& c = mColors[stop.second];
        colors.insert(colors.end(), {static_cast<float>(c.r()), static_cast<float>(c.g()),
                                     static_cast<float>(c.b()), static_cast<float>(c.a())});
        positions.push_back(stop.first);
    }
}

void FinalRender::draw(GLuint texture, float multiplier16bit, Vec2 size)
{
    buildShader();
    mShader->useProgram();
    if (!mShader->isBuilt())
        return;   // reported by the build; the target stays as it is
    mQuad.bind();

    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    mShader->setUniform2f("viewPort", size);

    // Stops merged by position count once. The uniform arrays hold 11, a limit readStops keeps to.
    const int count = static_cast<int>(mColorIndex.size());
    if (count > 0) {
        std::vector<float> colors, positions;
        sortedStops(colors, positions);
        mShader->setUniform4fv("ucolors", colors.data(), count);
        mShader->setUniform1fv("ucolorStops", positions.data(), count);
    }
    // The order has to match the names defined over ufrag in FillShaderSource. The stop count
    // travels as a float and is turned back with int() there.
    const float packed[9] = {static_cast<float>(mExtent.x),       static_cast<float>(mExtent.y),       1.0f,
                             0.0f,
                             static_cast<float>(mComplexPoint.x), static_cast<float>(mComplexPoint.y),
                             static_cast<float>(mRadius),         static_cast<float>(count),           1.0f};
    mShader->setUniform3fv("ufrag", packed, 3);

    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
    glBindTexture(GL_TEXTURE_2D, 0);
}

TAMREL_END_NAMESPACE
