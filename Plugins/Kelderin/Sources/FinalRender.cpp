/*
 * Draws a grid of cells showing a shape or a custom layer, each cell two triangles, blended over
 * the render target. prepare reads the parameters into members and drops the program when a choice
 * built into it changed; draw lays out and uploads the cells, builds a missing program, sets the
 * uniforms and draws. Layout and shading work in pixels of the full-resolution layer, with
 * mDivisor and mFullLayer linking them to a reduced target. The content texture is forgotten after
 * a draw, so prepare has to run before each one.
 */
#include "FinalRender.h"

#include <algorithm>
#include <cmath>

#include "GridShaderSource.h"
#include "Helper/Downsample.h"
#include "Helper/ParamHelper.h"
#include "LineTransitionCorner.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Corner x and y, column and row, cell origin x and y: InitRectData writes them in this order and
// draw points attributes 0, 1 and 2 at them.
const int kFloatsPerVertex = 6;
const int kStride = kFloatsPerVertex * sizeof(float);

// A coordinate brought into [0, bound). A bound of no size (spacing that
// cancels the frame) gives no room to wrap in: the coordinate stays.
double WrapInto(double value, double bound)
{
    // Written as a negated comparison so that a NaN bound leaves here as well.
    if (!(bound > 0.0))
        return value;
    // fmod keeps the sign of the value: -30 in a bound of 100 stays -30, and adding the bound
    // makes it 70.
    double wrapped = std::fmod(value, bound);
    if (wrapped < 0.0)
        wrapped += bound;
    return wrapped;
}

// Reads a popup into `field` (0-based, kept inside its `count` choices);
// a change drops the program. A failed read counts as the first choice.
void ReadVariant(PF_InData* in_data, PF_OutData* out_data, int index, int count, int& field, bool& changed,
                 bool& allRead)
{
    int value = 0;
    allRead = ParamHelper::ReadPopUp(in_data, out_data, index, value) && allRead;
    value = GridParams::ClampChoice(value, count);
    // The flag is set but never cleared here, so one flag can gather the changes of several calls.
    if (value != field) {
        field = value;
        changed = true;
    }
}

// A pixel-sized value, in pixels of the full-resolution layer: a reduced
// frame lays the grid out and shades it in those pixels too.
void ReadPixels(PF_InData* in_data, PF_OutData* out_data, int index, double& field, bool& allRead)
{
    // Read into a local first, so a failed read leaves the field at its previous value.
    double value = 0.0;
    if (ParamHelper::ReadFloat(in_data, out_data, index, value))
        field = value;
    else
        allRead = false;
}

} // namespace

FinalRender::FinalRender() = default;

FinalRender::~FinalRender()
{
    mShader.reset();
    mVertexArrays.releaseAll();
    mVertexBuffer.reset();
}

// Distance, in target pixels, from the centre of a reduced pixel to the centre of the outermost
// full pixel it covers: a divisor of 2 gives 0.25, 4 gives 0.375.
double FinalRender::EdgeShift(double divisor)
{
    return divisor > 1.0 ? 0.5 * (1.0 - 1.0 / divisor) : 0.0;
}

// The divisor as a whole number from 1 to 8: 2.4 gives 2, 12 gives 8.
int FinalRender::FullPixelsAcross(double divisor)
{
    return divisor > 1.0 ? static_cast<int>(std::min(std::lround(divisor), 8L)) : 1;
}

int FinalRender::ClampCount(double count)
{
    if (!(count >= GridParams::kMinCount))
        return GridParams::kMinCount;   // NaN included
    if (count >= GridParams::kMaxCount)
        return GridParams::kMaxCount;
    // Rounding comes after the range checks, so a huge value never reaches the conversion to int.
    // Halves round away from zero.
    return static_cast<int>(std::lround(count));
}

bool FinalRender::prepare(PF_InData* in_data, PF_OutData* out_data)
{
    using namespace GridParams;
    bool allRead = true;
    // Has to come before readContent, which scales the layer's size by the divisor set here.
    readResolution(in_data);
    double count = 0.0;
    if (ParamHelper::ReadFloat(in_data, out_data, kColumnCount, count))
        mColumnCount = ClampCount(count);
    else
        allRead = false;
    if (ParamHelper::ReadFloat(in_data, out_data, kRowCount, count))
        mRowCount = ClampCount(count);
    else
        allRead = false;

    bool variantChanged = false;
    // The content type has to be known before readContent, which picks the content's size by it.
    ReadVariant(in_data, out_data, kContentType, kContentTypeCount, mContentType, variantChanged, allRead);
    readContent(in_data, out_data, allRead);
    ReadVariant(in_data, out_data, kContentMode, kContentModeCount, mContentMode, variantChanged, allRead);

    bool clipContent = false;
    allRead = ParamHelper::ReadBool(in_data, out_data, kClipContent, clipContent) && allRead;
    // Clipping is forced outside kSampleMap, so there the check box makes no difference and causes
    // no rebuild.
    const bool clip = clipContent || mContentMode != kSampleMap;
    if (clip != mClip) {
        mClip = clip;
        variantChanged = true;
    }
    ReadVariant(in_data, out_data, kAffectMode, kAffectModeCount, mAffectMode, variantChanged, allRead);
    // One drop after the last of the choices: draw then builds the new program once, however many
    // of them changed.
    if (variantChanged)
        dropShader();

    double angle = 0.0;
    if (ParamHelper::ReadAngle(in_data, out_data, kAffectAngle, angle)) {
        // -30 becomes 330 and 725 becomes 5. A failed read keeps the previous angle.
        double wrapped = std::fmod(angle, 360.0);
        if (wrapped < 0.0)
            wrapped += 360.0;
        // A tiny negative angle wraps to 360 itself; that is the same as 0.
        mAffectAngle = wrapped >= 360.0 ? 0.0 : wrapped;
    } else {
        allRead = false;
    }

    allRead = ParamHelper::ReadPercent(in_data, out_data, kAffectRange, mAffectRange) && allRead;
    ReadPixels(in_data, out_data, kAffectFeather, mAffectFeather, allRead);
    allRead = ParamHelper::ReadInt(in_data, out_data, kAffectRandomSeed, mAffectSeed) && allRead;
    ReadPixels(in_data, out_data, kOffsetX, mOffset.x, allRead);
    ReadPixels(in_data, out_data, kOffsetY, mOffset.y, allRead);
    allRead = ParamHelper::ReadPercent(in_data, out_data, kOffsetRandom, mOffsetRandom) && allRead;
    allRead = ParamHelper::ReadBool(in_data, out_data, kRandomDirection, mRandomDirection) && allRead;
    allRead = ParamHelper::ReadInt(in_data, out_data, kOffsetRandomSeed, mOffsetSeed) && allRead;
    allRead = ParamHelper::ReadAngle(in_data, out_data, kRotation, mRotation) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kRotationRandom, mRotationRandom) && allRead;
    allRead = ParamHelper::ReadInt(in_data, out_data, kRotationRandomSeed, mRotationSeed) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kScale, mScale) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kScaleRandom, mScaleRandom) && allRead;
    allRead = ParamHelper::ReadInt(in_data, out_data, kScaleRandomSeed, mScaleSeed) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kOpacity, mOpacity) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kOpacityRandom, mOpacityRandom) && allRead;
    allRead = ParamHelper::ReadInt(in_data, out_data, kOpacityRandomSeed, mOpacitySeed) && allRead;

    int mirror = mMirror;
    if (ParamHelper::ReadPopUp(in_data, out_data, kMirror, mirror))
        mMirror = ClampChoice(mirror, kMirrorModeCount);
    else
        allRead = false;
    // This popup and the two overlap ones are kept as read: LayoutGrid compares each with a single
    // choice, so an out-of-range value falls into the other case.
    allRead = ParamHelper::ReadPopUp(in_data, out_data, kGridOffsetMode, mGridOffsetMode) && allRead;
    ReadPixels(in_data, out_data, kGridOffset, mGridOffset, allRead);
    allRead = ParamHelper::ReadPopUp(in_data, out_data, kGridXOverlapMode, mOverlapX) && allRead;
    allRead = ParamHelper::ReadPopUp(in_data, out_data, kGridYOverlapMode, mOverlapY) && allRead;
    ReadPixels(in_data, out_data, kGridSpaceX, mGridSpace.x, allRead);
    ReadPixels(in_data, out_data, kGridSpaceY, mGridSpace.y, allRead);
    return allRead;
}

void FinalRender::readResolution(PF_InData* in_data)
{
    const double divisorX = DownsampleDivisor(in_data), divisorY = DownsampleDivisorY(in_data);
    // One reduced axis is enough. Otherwise mFullLayer is zero and the divisors are 1; other
    // methods take mFullLayer.x > 0 as the sign of a reduced frame.
    const bool reduced = (divisorX > 1.0 || divisorY > 1.0) && in_data->width > 0 && in_data->height > 0;
    mDivisor = reduced ? Vec2(divisorX, divisorY) : Vec2(1.0, 1.0);
    mFullLayer = reduced ? Vec2(in_data->width, in_data->height) : Vec2(0.0, 0.0);
}

void FinalRender::readContent(PF_InData* in_data, PF_OutData* out_data, bool& allRead)
{
    allRead = ParamHelper::ReadColor(in_data, out_data, GridParams::kContentColor, mContentColor) && allRead;
    // Cleared first, so a failed layer read cannot leave an earlier handle behind.
    mContentTexture = 0;
    unsigned texture = 0;
    Vec2 size;
    float multiplier = 1.0f;
    if (ParamHelper::ReadLayer(in_data, out_data, GridParams::kContentLayer, texture, size, multiplier)) {
        mContentTexture = texture;
        mContentSize = size;
        mContentMultiplier = multiplier;
    } else {
        mContentSize = Vec2(0.0, 0.0);   // no layer to show
        allRead = false;
    }
    mTextureScale = Vec2(1.0, 1.0);
    if (mContentType != GridParams::kCustomLayer) {
        mContentSize = Vec2(100.0, 100.0);   // shapes are drawn in a square
    } else if (mFullLayer.x > 0.0) {
        // In full-resolution pixels. A reduced layer of this layer's reduced
        // size is taken to be this layer's size: its last column and row
        // then hold only a part of a pixel.
        const Vec2 reduced(mFullLayer.x / mDivisor.x, mFullLayer.y / mDivisor.y);
        // A 1921 x 1081 layer at half size is 960.5 x 540.5. Content of 961 x 541 therefore
        // matches and gets a horizontal texture scale of 960.5 / 961, while content of 400 x 300
        // is taken as 800 x 600.
        if (mContentSize.x == std::ceil(reduced.x) && mContentSize.y == std::ceil(reduced.y)) {
            mTextureScale = Vec2(reduced.x / mContentSize.x, reduced.y / mContentSize.y);
            mContentSize = mFullLayer;
        } else {
            mContentSize = Vec2(mContentSize.x * mDivisor.x, mContentSize.y * mDivisor.y);
        }
    }
}

void FinalRender::buildShader()
{
    if (mShader)
        return;
    // These four arguments are the choices whose changes prepare tracks. One added here has to set
    // variantChanged there too, or the old program would stay in use.
    mShader.reset(new OpenglShader(GridShaderSource::kVertexSource,
                                   GridShaderSource::FragmentSource(mContentType, mContentMode, mAffectMode, mClip)));
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_grid", 1);
    mShader->addAttributeBinding("input_origin", 2);
}

FinalRender::GridLayout FinalRender::gridLayout() const
{
    GridLayout layout;
    layout.columns = ClampCount(mColumnCount);
    layout.rows = ClampCount(mRowCount);
    layout.space = mGridSpace;
    layout.offsetMode = mGridOffsetMode;
    layout.offset = mGridOffset;
    layout.overlapX = mOverlapX;
    layout.overlapY = mOverlapY;
    return layout;
}

// Column, row and origin are repeated in the six vertices, so they stay constant across the cell.
// A 100 x 50 cell at (200, 50), column 2, row 1, starts with {200, 50, 2, 1, 200, 50}; its third
// vertex is {300, 100, 2, 1, 200, 50}.
void FinalRender::InitRectData(RectData& rect, Vec2 const& origin, double width, double height, int column, int row)
{
    const float x = static_cast<float>(origin.x), y = static_cast<float>(origin.y);
    const float right = static_cast<float>(origin.x + width), bottom = static_cast<float>(origin.y + height);
    const float corners[6][2] = {{x, y}, {x, bottom}, {right, bottom}, {right, bottom}, {right, y}, {x, y}};
    for (int v = 0; v < 6; ++v) {
        float* vertex = rect.vertices[v];
        vertex[0] = corners[v][0];
        vertex[1] = corners[v][1];
        vertex[2] = static_cast<float>(column);
        vertex[3] = static_cast<float>(row);
        vertex[4] = x;
        vertex[5] = y;
    }
}

void FinalRender::CreateRectData(std::vector<RectData>& list, Vec2 const& position, Vec2 const& stagger,
                                 Vec2 const& bounds, double cellWidth, double cellHeight, int column, int row)
{
    // fmod gives 0 for even and 1 for odd numbers, so odd rows shift by stagger.x and odd columns
    // by stagger.y. LayoutGrid sets one of the two to zero.
    Vec2 p(position.x + std::fmod(row, 2) * stagger.x, position.y + std::fmod(column, 2) * stagger.y);
    const Vec2 q(p.x + cellWidth, p.y + cellHeight);
    // A cell wraps once it lies wholly outside the bounds; one that sticks out partly stays. With
    // four columns of 100, no spacing and a shift of 150, x = 350 stays and x = 450 becomes 50.
    if (p.x >= bounds.x || p.y >= bounds.y || q.x <= 0.0 || q.y <= 0.0)
        p = Vec2(WrapInto(p.x, bounds.x), WrapInto(p.y, bounds.y));
    RectData rect;
    InitRectData(rect, p, cellWidth, cellHeight, column, row);
    list.push_back(rect);
}

void FinalRender::LayoutGrid(std::vector<RectData>& list, GridLayout const& layout, Vec2 const& size)
{
    list.clear();
    // Counts are kept to the parameters' range before they size anything.
    const int columns = std::min(layout.columns, static_cast<int>(GridParams::kMaxCount));
    const int rows = std::min(layout.rows, static_cast<int>(GridParams::kMaxCount));
    if (rows < 1 || columns < 1)
        return;
    const Vec2 stagger = layout.offsetMode == GridParams::kByColumn ? Vec2(0.0, layout.offset)
                                                                     : Vec2(layout.offset, 0.0);
    // Spacing moves the cells apart without shrinking them, so the grid may run past the frame. A
    // width of 1920 with 4 columns and spacing 20 gives cells 480 wide at 0, 500, 1000 and 1500.
    const double cellWidth = size.x / columns, cellHeight = size.y / rows;
    // Counts one gap per cell, the last included: 2000 in that example, four steps of 500, so a
    // wrapped cell keeps the grid's rhythm.
    const Vec2 bounds(size.x + columns * layout.space.x, size.y + rows * layout.space.y);
    list.reserve(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    // The side named on top is drawn last.
    const bool rowsAscending = layout.overlapY == GridParams::kBottomOnTop;
    const bool columnsAscending = layout.overlapX == GridParams::kRightOnTop;
    for (int r = 0; r < rows; ++r) {
        // Just the place in the list changes; the cell keeps its own row and column numbers, which
        // travel to the shader in its vertices.
        const int row = rowsAscending ? r : rows - 1 - r;
        for (int c = 0; c < columns; ++c) {
            const int column = columnsAscending ? c : columns - 1 - c;
            const Vec2 position(column * (cellWidth + layout.space.x), row * (cellHeight + layout.space.y));
            CreateRectData(list, position, stagger, bounds, cellWidth, cellHeight, column, row);
        }
    }
}

void FinalRender::bindVertexArray()
{
    if (!mVertexBuffer)
        mVertexBuffer = MakeGLBuffer();
    // OpenGL does not share vertex arrays between contexts, so each is made on first use in its
    // context, while the buffer is made once.
    GLVertexArray* vertexArray = mVertexArrays.current();
    if (vertexArray && !*vertexArray)
        *vertexArray = MakeGLVertexArray();
    glBindVertexArray(vertexArray ? vertexArray->get() : 0);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer.get());
}

Vec2 FinalRender::frameExtent(Vec2 const& size) const
{
    return mFullLayer.x > 0.0 ? mFullLayer : size;
}

void FinalRender::buildGrid(Vec2 const& extent)
{
    LayoutGrid(mRects, gridLayout(), extent);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer.get());
    // Replaces the whole store on each draw. A cell is 6 vertices of 24 bytes, so RectData must
    // hold nothing else: 50 cells take 7200 bytes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mRects.size() * sizeof(RectData)),
                 mRects.empty() ? nullptr : mRects.data(), GL_DYNAMIC_DRAW);
}

void FinalRender::setUniforms(Vec2 const& size, Vec2 const& extent, float multiplier16bit)
{
    const double columns = ClampCount(mColumnCount), rows = ClampCount(mRowCount);
    // The same division as for the cell size in LayoutGrid; the two have to agree.
    const Vec2 shapeSize(extent.x / columns, extent.y / rows);
    // One pixel of the render target.
    const double edgeSize = mContentMode == GridParams::kSampleMap ? mDivisor.x / std::min(extent.x, extent.y)
                                                                   : mDivisor.x / std::min(shapeSize.x, shapeSize.y);
    OpenglShader& s = *mShader;
    s.setUniformTexture("videoTexture", GL_TEXTURE_2D, mContentTexture, 0);
    s.setUniform1f("multiplier16bit", multiplier16bit);
    // The target's size in full pixels. It can exceed the extent, as with 961 * 2 = 1922 against
    // 1921, when the last target pixel is covered in part.
    s.setUniform2f("viewPort", Vec2(size.x * mDivisor.x, size.y * mDivisor.y));
    s.setUniform2f("pixelScale", mDivisor);
    s.setUniform2f("frameExtent", extent);
    s.setUniform4f("contentColor", mContentColor);
    s.setUniform2f("textureSize", mContentSize);
    s.setUniform2f("textureScale", mTextureScale);
    s.setUniform1f("edgeSize", static_cast<float>(edgeSize));
    s.setUniform1f("edgeShift", static_cast<float>(EdgeShift(mDivisor.x)));
    s.setUniform1i("fullPixels", FullPixelsAcross(mDivisor.x));
    s.setUniform2f("shapeSize", shapeSize);
    s.setUniform2f("gridSpace", mGridSpace);
    // Modes 0 to 3 become (0, 0), (1, 0), (0, 1) and (1, 1).
    s.setUniform2f("mirror", static_cast<float>(mMirror % 2), mMirror >= 2 ? 1.0f : 0.0f);
    s.setUniform1f("dissolveTransitionPercent", static_cast<float>(mAffectRange));
    s.setUniform1f("dissolveFeather", static_cast<float>(mAffectFeather));
    // Radians for the shader, while CalculateLineTransitionCorner below gets the angle in degrees.
    s.setUniform1f("linearTransitionAngle", static_cast<float>(mAffectAngle * 0.017453292519943));
    float angle = static_cast<float>(mAffectAngle);
    if (angle >= 360.0f)
        angle = 0.0f;   // just below a whole turn, rounded up by the float
    CalculateLineTransitionCorner(mShader.get(), angle, extent, "linearTransitionStartPoint",
                                  "linearTransitionCorner");
    s.setUniform1f("affectRandomSeed", static_cast<float>(mAffectSeed));
    s.setUniform2f("offsetTrans", mOffset);
    s.setUniform1f("offsetRandom", static_cast<float>(mOffsetRandom));
    s.setUniform1f("offsetDirection", mRandomDirection ? -1.0f : 1.0f);
    s.setUniform1f("offsetRandomSeed", static_cast<float>(mOffsetSeed));
    s.setUniform1f("opacity", static_cast<float>(mOpacity));
    s.setUniform1f("opacityRandom", static_cast<float>(mOpacityRandom));
    s.setUniform1f("opacityRandomSeed", static_cast<float>(mOpacitySeed));
    s.setUniform1f("scale", static_cast<float>(mScale));
    s.setUniform1f("scaleRandom", static_cast<float>(mScaleRandom));
    s.setUniform1f("scaleRandomSeed", static_cast<float>(mScaleSeed));
    s.setUniform1f("rotation", static_cast<float>(mRotation * 0.017453292519943));
    s.setUniform1f("rotationRandom", static_cast<float>(mRotationRandom));
    s.setUniform1f("rotationRandomSeed", static_cast<float>(mRotationSeed));
}

void FinalRender::draw(GLuint, float multiplier16bit, Vec2 size)
{
    // Makes the buffer that buildGrid fills, so it has to come first. The texture argument is
    // ignored, as the content comes from mContentTexture.
    bindVertexArray();
    const Vec2 extent = frameExtent(size);
    buildGrid(extent);
    buildShader();
    mShader->useProgram();
    // A custom layer that could not be read shows nothing, as no layer does.
    const bool nothingToShow = mContentType == GridParams::kCustomLayer && mContentTexture == 0;
    if (mShader->isBuilt() && !mRects.empty() && !nothingToShow) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);   // premultiplied over
        // Attribute pointers are recorded in the bound vertex array and take the array buffer
        // bound at that moment, so both are bound again right before the pointers are set.
        bindVertexArray();
        mShader->setAttribute2fv(0, OpenglShader::offset(0), kStride);
        mShader->setAttribute2fv(1, OpenglShader::offset(2 * sizeof(float)), kStride);
        mShader->setAttribute2fv(2, OpenglShader::offset(4 * sizeof(float)), kStride);
        setUniforms(size, extent, multiplier16bit);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(6 * mRects.size()));
        mShader->disableVertexAttributeArray(0);
        mShader->disableVertexAttributeArray(1);
        mShader->disableVertexAttributeArray(2);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // A second draw without a prepare in between would show nothing for a custom layer.
    mContentTexture = 0;
}

TAMREL_END_NAMESPACE
