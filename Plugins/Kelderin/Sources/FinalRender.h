#pragma once

#include <glbinding/gl33core/gl.h>

#include <memory>
#include <vector>

#include "GL/GLObjects.h"
#include "GL/OpenglShader.h"
#include "GL/PerContext.h"
#include "GridParams.h"
#include "HostApi.h"
#include "Math/Color.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The pattern grid: Column Count x Row Count cells, each showing a shape or a
// piece of a layer fitted into it, mirrored, staggered, spaced and wrapped
// around the frame. An affect factor per cell (a feathered linear sweep or a
// seeded random choice) drives the cell's offset, rotation, scale and
// transparency, each reduced per cell by a seeded random amount. The input
// layer's pixels are not used.
class FinalRender {
public:
    // One cell: six vertices (two triangles) of six floats: position (x, y)
    // in pixels, grid index (column, row) and the cell's top-left origin.
    struct RectData {
        float vertices[6][6];
    };
    static_assert(sizeof(RectData) == 144, "a cell is 144 bytes of vertex data");

    // What places the cells.
    struct GridLayout {
        int columns = GridParams::kDefaultCount;
        int rows = GridParams::kDefaultCount;
        Vec2 space;                                  // pixels between cells
        int offsetMode = GridParams::kByRow;
        double offset = 0.0;                         // stagger of odd rows (columns), pixels
        int overlapX = GridParams::kLeftOnTop;
        int overlapY = GridParams::kTopOnTop;
    };

    // No OpenGL work: the program, vertex arrays and buffer come with the
    // first draw.
    FinalRender();
    // Frees the program, buffer, content texture and the current context's
    // vertex array: call with one of the plug-in's contexts current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Reads the parameters and uploads the content layer; the result tells
    // whether every read succeeded (what failed keeps its previous value).
    bool prepare(PF_InData* in_data, PF_OutData* out_data);
    // Makes the program for the current variant when none exists.
    void buildShader();
    // Lays the cells out over a frame `extent` pixels wide and high and
    // loads them into the vertex buffer.
    void buildGrid(Vec2 const& extent);
    // Draws the grid into the current render target, premultiplied over
    // what is there; the input texture is not read.
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    // Appends one cell at `position`: odd rows move by the x stagger and odd
    // columns by the y stagger; a cell wholly past the right or bottom bound,
    // or wholly left of or above the frame, wraps around the bounds.
    static void CreateRectData(std::vector<RectData>& list, Vec2 const& position, Vec2 const& stagger,
                               Vec2 const& bounds, double cellWidth, double cellHeight, int column, int row);
    // One cell at `origin`, neither staggered nor wrapped.
    static void InitRectData(RectData& rect, Vec2 const& origin, double width, double height, int column, int row);
    // The cells of a frame in drawing order (later cells cover earlier ones).
    static void LayoutGrid(std::vector<RectData>& list, GridLayout const& layout, Vec2 const& size);
    // A shape fades out over one pixel of the render target. The full
    // render's fade lies inside the shape's outline, one pixel wide; a
    // frame reduced by `divisor` moves its wider fade by this fraction of
    // its width towards the outside, so that both centre on the same line
    // (0 at full resolution).
    static double EdgeShift(double divisor);
    // Full-resolution pixels along one pixel of a frame reduced by
    // `divisor`, at which a reduced frame tests the content's clip, as the
    // full render does at each of its pixels (at most 8, 1 at full
    // resolution).
    static int FullPixelsAcross(double divisor);
    // A count parameter kept to 2 .. 80 (whole cells).
    static int ClampCount(double count);

    GridLayout gridLayout() const;
    const std::vector<RectData>& rects() const { return mRects; }
    int contentType() const { return mContentType; }
    int contentMode() const { return mContentMode; }
    bool clip() const { return mClip; }
    int affectMode() const { return mAffectMode; }
    double affectAngle() const { return mAffectAngle; }
    bool hasShader() const { return mShader != nullptr; }
    // The frame the grid is laid out over, in pixels of the full-resolution
    // layer: `size` at full resolution, the layer's own size in a reduced
    // frame (whose pixel count rounds the reduced size up). Cells, offsets,
    // spacing and the sweep are worked out in these pixels at every
    // resolution, so that a preview places and picks the cells as the full
    // render does.
    Vec2 frameExtent(Vec2 const& size) const;

private:
    void dropShader() { mShader.reset(); }
    void readResolution(PF_InData* in_data);
    void readContent(PF_InData* in_data, PF_OutData* out_data, bool& allRead);
    void bindVertexArray();
    void setUniforms(Vec2 const& size, Vec2 const& extent, float multiplier16bit);

    PerContext<GLVertexArray> mVertexArrays;   // per context
    GLBuffer mVertexBuffer;                    // refilled every frame
    std::vector<RectData> mRects;
    std::unique_ptr<OpenglShader> mShader;

    // Fields start at the parameters' defaults.
    double mColumnCount = GridParams::kDefaultCount;
    double mRowCount = GridParams::kDefaultCount;
    int mContentType = GridParams::kCircle;
    Color mContentColor{200.0 / 255.0, 200.0 / 255.0, 0.0, 1.0};
    gl::GLuint mContentTexture = 0;   // this frame's content layer (the frame buffer's)
    Vec2 mContentSize;           // full-resolution pixels the content spans; (100, 100) for the shapes
    Vec2 mTextureScale{1.0, 1.0};   // the share of the texture the content spans
    float mContentMultiplier = 1.0f;
    int mContentMode = GridParams::kFitSmall;
    bool mClip = true;           // always on but for Sample Map
    int mMirror = GridParams::kMirrorNone;
    int mAffectMode = GridParams::kAffectLinear;
    double mAffectRange = 0.5;
    double mAffectAngle = 0.0;   // degrees in [0, 360)
    double mAffectFeather = 250.0;
    int mAffectSeed = 1;
    Vec2 mOffset;
    double mOffsetRandom = 0.0;
    bool mRandomDirection = false;
    int mOffsetSeed = 1;
    double mRotation = 0.0;      // degrees
    double mRotationRandom = 0.0;
    int mRotationSeed = 1;
    double mScale = 0.0;         // fraction, -1 .. 1
    double mScaleRandom = 0.0;
    int mScaleSeed = 1;
    double mOpacity = 0.0;
    double mOpacityRandom = 0.0;
    int mOpacitySeed = 1;
    int mOverlapX = GridParams::kLeftOnTop;
    int mOverlapY = GridParams::kTopOnTop;
    Vec2 mGridSpace;
    int mGridOffsetMode = GridParams::kByRow;
    double mGridOffset = 0.0;
    Vec2 mDivisor{1.0, 1.0};     // layer pixels a pixel of the render target, per axis
    Vec2 mFullLayer;             // the layer's size in a reduced frame; (0, 0) at full resolution
};

TAMREL_END_NAMESPACE
