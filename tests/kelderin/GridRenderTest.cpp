// The pattern grid rendered through the stand-in host at 8 bits, checked
// against the grid's maths worked out on the CPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "GridReference.h"
#include "LoadedKelderin.h"
#include "support/PictureCompare.h"
#include "support/PixelReference.h"
#include "support/PluginTest.h"

using namespace KelderinTest;
using TamrelHost::World;

namespace {

using TamrelTest::Difference;
using TamrelTest::Rgba;

const Rgba kContent{200 / 255.0, 200 / 255.0, 0, 1};

World Grey(int width, int height)
{
    return TamrelTest::MakeUniformWorld(width, height, PF_Pixel8{255, 90, 90, 90});
}

// An opaque picture whose every pixel differs from its neighbours.
std::shared_ptr<World> Pattern(int width, int height)
{
    auto world = std::make_shared<World>(width, height, TamrelHost::Depth::Eight, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *world->pixel8(x, y) = PF_Pixel8{255, A_u_char((3 * x) & 255), A_u_char((5 * y + 40) & 255),
                                             A_u_char((7 * x + 11 * y) & 255)};
    return world;
}

// Two colours split at the middle: left and right, or top and bottom.
std::shared_ptr<World> Halves(int size, bool vertical)
{
    auto world = std::make_shared<World>(size, size, TamrelHost::Depth::Eight, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool first = vertical ? y < size / 2 : x < size / 2;
            *world->pixel8(x, y) = first ? PF_Pixel8{255, 255, 0, 0} : PF_Pixel8{255, 0, 0, 255};
        }
    return world;
}

// Premultiplied channels and alpha against `want`, in 8-bit levels.
Difference Compare(const World& output, const TamrelTest::PixelColour& want)
{
    return TamrelTest::CompareStraightAsPremultiplied(output, want);
}

bool Transparent(const PF_Pixel8& p)
{
    return p.alpha == 0 && p.red == 0 && p.green == 0 && p.blue == 0;
}

class GridRender : public TamrelTest::SharedPluginTest<LoadedKelderin> {
protected:
    void grid(int columns, int rows)
    {
        plugin().setSlider(kColumnCount, columns);
        plugin().setSlider(kRowCount, rows);
    }

    // Every cell fully affected: Random with the whole range.
    void affectAll()
    {
        plugin().setPopup(kAffectMode, kRandomValue);
        plugin().setFloat(kAffectRange, 100);
    }
};

// A shape fitted small into cells of cellW x cellH, moved by (tx, ty).
Rgba ShapePixel(int type, int x, int y, double cellW, double cellH, double tx = 0, double ty = 0)
{
    const double px = x + 0.5, py = y + 0.5;
    const double originX = std::floor(px / cellW) * cellW, originY = std::floor(py / cellH) * cellH;
    double u, v;
    GridReference::FitSmallUV(px - tx, py - ty, originX, originY, cellW, cellH, u, v);
    // Clipped at the fitted square and at the cell.
    const double cu = (px - tx - originX) / cellW, cv = (py - ty - originY) / cellH;
    if (u < 0 || u >= 1 || v < 0 || v >= 1 || cu < 0 || cu >= 1 || cv < 0 || cv >= 1)
        return Rgba{};
    Rgba c = kContent;
    c.a = GridReference::ShapeAlpha(type, u, v, 1.0 / std::min(cellW, cellH));
    return c;
}

TEST_F(GridRender, EveryShapeMatchesItsFormula)
{
    const char* names[] = {"Circle", "Ring", "Heart", "Cross", "Triangle", "Rectangle", "Hexagon", "Octagon",
                           "T Shape", "Chevron"};
    World input = Grey(400, 200);
    grid(4, 2);
    for (int type = 0; type < 10; ++type) {
        SCOPED_TRACE(names[type]);
        plugin().setPopup(kContentType, type + 1);
        World output = render(input);
        const Difference d = Compare(output, [&](int x, int y) { return ShapePixel(type, x, y, 100, 100); });
        EXPECT_LE(d.max, 4.0) << d.describe();
        EXPECT_LE(d.mean, 0.2) << d.describe();
    }
}

TEST_F(GridRender, FitSmallPutsASquareInTheMiddleOfAWideCell)
{
    // 1000 x 500 in 10 x 10: cells of 100 x 50, the shape a centred 50 x 50.
    World input = Grey(1000, 500);
    plugin().setPopup(kContentType, kRectangleValue);
    World output = render(input);
    const Difference d = Compare(output, [&](int x, int y) {
        return ShapePixel(GridReference::kRectangle, x, y, 100, 50);
    });
    EXPECT_LE(d.max, 3.0) << d.describe();
    EXPECT_LE(d.mean, 0.1) << d.describe();
    // Cell (3, 4) spans x 300..400, y 200..250; its square x 325..375.
    EXPECT_EQ(output.pixel8(350, 225)->alpha, 255);
    EXPECT_EQ(output.pixel8(327, 203)->alpha, 255);
    EXPECT_TRUE(Transparent(*output.pixel8(310, 225)));
    EXPECT_TRUE(Transparent(*output.pixel8(390, 225)));
}

TEST_F(GridRender, MirrorFlipsEveryOtherColumnOrRow)
{
    // A layer with red on the left (top) and blue on the right (bottom),
    // stretched over cells of 100 x 100.
    const struct {
        int mirror;   // host value
        bool vertical;
        bool flipColumns, flipRows;
    } cases[] = {{1, false, false, false}, {2, false, true, false}, {3, true, false, true}, {4, false, true, false},
                 {4, true, false, true}};
    World input = Grey(400, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE("mirror " + std::to_string(c.mirror) + (c.vertical ? " on top/bottom halves" : ""));
        plugin().reset();
        grid(4, 2);
        plugin().setPopup(kContentType, kCustomLayerValue);
        plugin().setPopup(kContentMode, kStretchValue);
        plugin().setPopup(kMirror, c.mirror);
        plugin().setContentLayer(Halves(64, c.vertical));
        World output = render(input);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 4; ++column) {
                const bool flipped = c.vertical ? (c.flipRows && row % 2 == 1) : (c.flipColumns && column % 2 == 1);
                // The first half of the cell along the split direction.
                const int x = column * 100 + (c.vertical ? 50 : 20), y = row * 100 + (c.vertical ? 20 : 50);
                const PF_Pixel8 p = *output.pixel8(x, y);
                EXPECT_EQ(p.alpha, 255) << column << ", " << row;
                EXPECT_EQ(p.red, flipped ? 0 : 255) << column << ", " << row;
                EXPECT_EQ(p.blue, flipped ? 255 : 0) << column << ", " << row;
            }
    }
}

TEST_F(GridRender, SampleMapShowsTheLayerUnderEachCell)
{
    World input = Grey(320, 160);
    plugin().setPopup(kContentType, kCustomLayerValue);
    plugin().setPopup(kContentMode, kSampleMapValue);
    std::shared_ptr<World> layer = Pattern(320, 160);
    plugin().setContentLayer(layer);
    for (bool clip : {true, false}) {
        SCOPED_TRACE(clip ? "clipped" : "not clipped");
        plugin().setCheckbox(kClipContent, clip);
        World output = render(input);
        const Difference d = Compare(output, [&](int x, int y) {
            const PF_Pixel8 p = *layer->pixel8(x, y);
            return Rgba{p.red / 255.0, p.green / 255.0, p.blue / 255.0, 1};
        });
        EXPECT_LE(d.max, 1.0) << d.describe();
        EXPECT_LE(d.mean, 0.05) << d.describe();
    }
}

TEST_F(GridRender, CustomLayerWithoutALayerIsTransparent)
{
    World input = Grey(200, 100);
    plugin().setPopup(kContentType, kCustomLayerValue);
    plugin().setContentLayer(nullptr);
    for (int mode : {kFitSmallValue, kFitBigValue, kStretchValue, kSampleMapValue}) {
        plugin().setPopup(kContentMode, mode);
        World output = render(input);
        int visible = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                visible += Transparent(*output.pixel8(x, y)) ? 0 : 1;
        EXPECT_EQ(visible, 0) << "content mode " << mode;
    }
}

TEST_F(GridRender, LinearSweepAffectsTheCellsItHasPassed)
{
    // Opacity 100 %: an affected cell disappears. Rectangles stretched over
    // cells of 40 x 20 fill them.
    const struct {
        double angle, range, feather;
    } cases[] = {{0, 0.5, 0},   {90, 0.5, 0},  {180, 0.3, 0},  {270, 0.7, 0}, {45, 0.5, 0},
                 {135, 0.4, 0}, {-90, 0.5, 0}, {0, 0, 250},    {0, 1, 250},   {30, 0.6, 80}};
    World input = Grey(400, 200);
    for (const auto& c : cases) {
        std::ostringstream name;
        name << "angle " << c.angle << " range " << c.range << " feather " << c.feather;
        SCOPED_TRACE(name.str());
        plugin().reset();
        plugin().setPopup(kContentType, kRectangleValue);
        plugin().setPopup(kContentMode, kStretchValue);
        plugin().set(kAffectAngle, std::to_string(c.angle));
        plugin().setFloat(kAffectRange, c.range * 100);
        plugin().setFloat(kAffectFeather, c.feather);
        plugin().setFloat(kOpacity, 100);
        World output = render(input);
        const double angle = c.angle < 0 ? c.angle + 360 : c.angle;
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 10; ++column) {
                const double cx = column * 40 + 20, cy = row * 20 + 10;
                const double f = GridReference::LinearAffect(cx, cy, 400, 200, angle, c.range, c.feather);
                if (f > 0.01 && f < 0.99)
                    continue;   // on the feather: not a yes-or-no cell
                const PF_Pixel8 p = *output.pixel8(column * 40 + 20, row * 20 + 10);
                EXPECT_NEAR(p.alpha, 255 * (1 - f), 3) << "cell " << column << ", " << row << " f " << f;
            }
    }
}

TEST_F(GridRender, FeatheredSweepFadesTheCellsOnItsEdge)
{
    World input = Grey(400, 200);
    plugin().setPopup(kContentType, kRectangleValue);
    plugin().setPopup(kContentMode, kStretchValue);
    plugin().setFloat(kAffectRange, 60);
    plugin().setFloat(kAffectFeather, 150);
    plugin().setFloat(kOpacity, 100);
    World output = render(input);
    int fading = 0;
    for (int column = 0; column < 10; ++column) {
        const double f = GridReference::LinearAffect(column * 40 + 20, 10, 400, 200, 0, 0.6, 150);
        fading += f > 0.05 && f < 0.95 ? 1 : 0;
        EXPECT_NEAR(output.pixel8(column * 40 + 20, 10)->alpha, 255 * (1 - f), 3) << "column " << column;
    }
    EXPECT_GE(fading, 2);
}

int TransparentCells(const World& output, int columns, int rows, int cellW, int cellH)
{
    int count = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            count += output.pixel8(column * cellW + cellW / 2, row * cellH + cellH / 2)->alpha == 0 ? 1 : 0;
    return count;
}

TEST_F(GridRender, RandomAffectPicksAboutTheRangeAndFollowsTheSeed)
{
    World input = Grey(400, 200);
    plugin().setPopup(kContentType, kRectangleValue);
    plugin().setPopup(kContentMode, kStretchValue);
    plugin().setPopup(kAffectMode, kRandomValue);
    plugin().setFloat(kAffectRange, 50);
    plugin().setFloat(kOpacity, 100);
    World first = render(input);
    World again = render(input);
    EXPECT_TRUE(TamrelTest::SamePixels(first, again)) << "the same seed picks the same cells";
    const int affected = TransparentCells(first, 10, 10, 40, 20);
    EXPECT_GE(affected, 30);
    EXPECT_LE(affected, 70);

    plugin().setSlider(kAffectRandomSeed, 2);
    World other = render(input);
    EXPECT_FALSE(TamrelTest::SamePixels(first, other)) << "another seed picks other cells";
    const int otherAffected = TransparentCells(other, 10, 10, 40, 20);
    EXPECT_GE(otherAffected, 30);
    EXPECT_LE(otherAffected, 70);

    plugin().setFloat(kAffectRange, 0);
    EXPECT_EQ(TransparentCells(render(input), 10, 10, 40, 20), 0);
    plugin().setFloat(kAffectRange, 100);
    EXPECT_EQ(TransparentCells(render(input), 10, 10, 40, 20), 100);
}

TEST_F(GridRender, SeededRandomReductionsAreRepeatable)
{
    const struct {
        const char* name;
        int amount, randomAmount, seed;
        double value;
    } cases[] = {{"rotation", kRotation, kRotationRandom, kRotationRandomSeed, 90},
                 {"scale", kScale, kScaleRandom, kScaleRandomSeed, -60},
                 {"opacity", kOpacity, kOpacityRandom, kOpacityRandomSeed, 80},
                 {"offset", kOffsetX, kOffsetRandom, kOffsetRandomSeed, 15}};
    World input = Grey(400, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plugin().reset();
        plugin().setPopup(kContentType, kTriangleValue);
        affectAll();
        if (c.amount == kRotation)
            plugin().set(kRotation, std::to_string(c.value));
        else
            plugin().setFloat(c.amount, c.value);
        plugin().setFloat(c.randomAmount, 100);
        World first = render(input);
        World again = render(input);
        EXPECT_TRUE(TamrelTest::SamePixels(first, again));
        plugin().setSlider(c.seed, 77);
        World reseeded = render(input);
        EXPECT_FALSE(TamrelTest::SamePixels(first, reseeded));
        plugin().setSlider(c.seed, 1);
        EXPECT_TRUE(TamrelTest::SamePixels(first, render(input))) << "back to the first seed, back to the first picture";
    }
}

TEST_F(GridRender, ScaleMinusHundredMakesAffectedCellsVanish)
{
    World input = Grey(200, 100);
    affectAll();
    plugin().setFloat(kScale, -100);
    World output = render(input);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_TRUE(Transparent(*output.pixel8(x, y))) << x << ", " << y;
}

TEST_F(GridRender, OffsetMovesTheShapeInsideItsCell)
{
    World input = Grey(400, 200);
    grid(4, 2);
    affectAll();
    plugin().setFloat(kOffsetX, 10);
    plugin().setFloat(kOffsetY, -6);
    World output = render(input);
    const Difference d = Compare(output, [&](int x, int y) {
        return ShapePixel(GridReference::kCircle, x, y, 100, 100, 10, -6);
    });
    EXPECT_LE(d.max, 4.0) << d.describe();
    EXPECT_LE(d.mean, 0.2) << d.describe();

    // Random Direction: per cell each axis of the offset may turn round;
    // every cell shows the circle moved by one of the four sign choices.
    plugin().setCheckbox(kRandomDirection, true);
    World turned = render(input);
    int turnedCells = 0;
    for (int cell = 0; cell < 8; ++cell) {
        const int x0 = (cell % 4) * 100, y0 = (cell / 4) * 100;
        double best = 1e9;
        int bestChoice = 0;
        for (int choice = 0; choice < 4; ++choice) {
            const double tx = choice & 1 ? -10 : 10, ty = choice & 2 ? 6 : -6;
            double worst = 0;
            for (int y = y0; y < y0 + 100; ++y)
                for (int x = x0; x < x0 + 100; ++x) {
                    const Rgba w = ShapePixel(GridReference::kCircle, x, y, 100, 100, tx, ty);
                    worst = std::max(worst, std::fabs(turned.pixel8(x, y)->alpha - 255 * w.a));
                }
            if (worst < best) {
                best = worst;
                bestChoice = choice;
            }
        }
        EXPECT_LE(best, 4.0) << "cell " << cell;
        turnedCells += bestChoice != 0 ? 1 : 0;
    }
    EXPECT_GT(turnedCells, 0) << "some cells turn round";
}

// A smooth opaque picture wider than high, so that fitting and turning
// show in every channel.
std::shared_ptr<World> WideGradient(int width, int height)
{
    auto world = std::make_shared<World>(width, height, TamrelHost::Depth::Eight, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *world->pixel8(x, y) = PF_Pixel8{255, A_u_char(40 + 2 * x), A_u_char(30 + 4 * y), A_u_char(200 - x - y)};
    return world;
}

TEST_F(GridRender, AffectedCellsTurnAndScaleTheirFittedLayer)
{
    // Cells of 100 x 100, every one fully affected. A pixel shows the layer
    // at samplePos = rotate(r) (p - centre) / s + centre, fitted into the
    // cell by the content mode and clipped at the fitted picture and at the
    // cell.
    const struct {
        int contentMode;   // host value
        double rotation;   // degrees
        double scale;      // percent
    } cases[] = {{kFitSmallValue, 30, 50}, {kFitBigValue, -20, -40}, {kStretchValue, 90, 0},
                 {kFitSmallValue, 0, -30}};
    World input = Grey(400, 200);
    std::shared_ptr<World> layer = WideGradient(80, 40);
    const TamrelTest::Picture picture(*layer);
    for (const auto& c : cases) {
        std::ostringstream name;
        name << "content mode " << c.contentMode << " rotation " << c.rotation << " scale " << c.scale;
        SCOPED_TRACE(name.str());
        plugin().reset();
        grid(4, 2);
        affectAll();
        plugin().setPopup(kContentType, kCustomLayerValue);
        plugin().setPopup(kContentMode, c.contentMode);
        plugin().setContentLayer(layer);
        plugin().set(kRotation, std::to_string(c.rotation));
        plugin().setFloat(kScale, c.scale);
        World output = render(input);

        const double r = c.rotation * 0.017453292519943, s = 1 + c.scale / 100;
        double realW = 100, realH = 100;
        if (c.contentMode != kStretchValue) {
            const double k = c.contentMode == kFitSmallValue ? std::min(100.0 / 80, 100.0 / 40)
                                                             : std::max(100.0 / 80, 100.0 / 40);
            realW = 80 * k, realH = 40 * k;
        }
        const Difference d = TamrelTest::ComparePremultiplied(
            output,
            [&](int x, int y) {
                const double px = x + 0.5, py = y + 0.5;
                const double ox = std::floor(px / 100) * 100, oy = std::floor(py / 100) * 100;
                const double cx = ox + 50, cy = oy + 50, vx = px - cx, vy = py - cy;
                const double sx = (std::cos(r) * vx + std::sin(r) * vy) / s + cx;
                const double sy = (-std::sin(r) * vx + std::cos(r) * vy) / s + cy;
                const double cellU = (sx - ox) / 100, cellV = (sy - oy) / 100;
                const double u = (sx - (ox + (100 - realW) * 0.5)) / realW;
                const double v = (sy - (oy + (100 - realH) * 0.5)) / realH;
                if (cellU < 0 || cellU >= 1 || cellV < 0 || cellV >= 1 || u < 0 || u >= 1 || v < 0 || v >= 1)
                    return Rgba{};
                return picture.bilinear(u, v);
            },
            TamrelTest::PixelFilter(), 8.0);
        // Pixels whose centre lies on a clip edge may fall either way.
        EXPECT_LE(d.outliers, 12) << d.describe();
        EXPECT_LE(d.mean, 0.3) << d.describe();
    }
}

TEST_F(GridRender, GridOffsetStaggersOddRows)
{
    World input = Grey(400, 200);
    grid(4, 2);
    plugin().setPopup(kContentType, kRectangleValue);
    plugin().setPopup(kContentMode, kStretchValue);
    plugin().setFloat(kGridOffset, 30);
    World output = render(input);
    EXPECT_EQ(output.pixel8(10, 50)->alpha, 255);
    EXPECT_TRUE(Transparent(*output.pixel8(10, 150)));
    EXPECT_EQ(output.pixel8(40, 150)->alpha, 255);
    EXPECT_EQ(output.pixel8(395, 150)->alpha, 255);
}

TEST_F(GridRender, TheSideNamedOnTopCoversOverlaps)
{
    // Cells 100 wide, 20 apart to the left: cell 0 spans 0..100, cell 1
    // 80..180. Sample Map shows each cell the layer shifted by its spacing,
    // so the overlap tells which cell is on top.
    World input = Grey(400, 200);
    grid(4, 2);
    plugin().setPopup(kContentType, kCustomLayerValue);
    plugin().setPopup(kContentMode, kSampleMapValue);
    std::shared_ptr<World> layer = Pattern(400, 200);
    plugin().setContentLayer(layer);
    plugin().setFloat(kGridSpaceX, -20);
    for (int overlap : {1, 2}) {
        plugin().setPopup(kGridXOverlapMode, overlap);
        World output = render(input);
        const int sourceX = overlap == 1 ? 90 : 110;   // Left On Top: cell 0's piece
        EXPECT_EQ(output.pixel8(90, 50)->red, layer->pixel8(sourceX, 50)->red) << "overlap " << overlap;
        EXPECT_EQ(output.pixel8(90, 50)->blue, layer->pixel8(sourceX, 50)->blue) << "overlap " << overlap;
    }
}

TEST_F(GridRender, FailedReadStillDrawsAndIsReported)
{
    World input = Grey(200, 100);
    plugin().effect().failures().failCheckoutParamIndex = kContentColor;
    World output = render(input, PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(output.pixel8(10, 5)->alpha, 255) << "the cells are still drawn";
    EXPECT_EQ(plugin().effect().counters().outstandingParams(), 0);
}

} // namespace

// A reduced frame (a 640 x 360 layer at a half and a third, 8 x 5 cells of
// 80 x 72 layer pixels) shows the shapes' maths at full resolution averaged
// over each reduced pixel's block: the grid spans the layer (213 1/3 pixels
// at a third, in a frame of 214) and the one-pixel fade lies where the full
// frame's does.
TEST(GridPreview, AReducedFrameShowsTheFullFrameAveraged)
{
    const struct {
        const char* name;
        int type;
        int factor;
    } cases[] = {{"Circle", GridReference::kCircle, 2},       {"Circle", GridReference::kCircle, 3},
                 {"Ring", GridReference::kRing, 3},           {"Rectangle", GridReference::kRectangle, 2},
                 {"Rectangle", GridReference::kRectangle, 3}, {"Chevron", GridReference::kChevron, 3}};
    const int width = 640, height = 360;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at 1/" << c.factor);
        LoadedKelderin plugin;
        plugin.setSlider(kColumnCount, 8);
        plugin.setSlider(kRowCount, 5);
        plugin.setPopup(kContentType, c.type + 1);
        plugin.effect().setDownsample(c.factor);
        plugin.effect().setLayerSize(width, height);
        World input = Grey((width + c.factor - 1) / c.factor, (height + c.factor - 1) / c.factor);
        World output = plugin.render(input);
        const Difference d = TamrelTest::ComparePremultiplied(output, [&](int x, int y) {
            Rgba sum{};
            int count = 0;
            for (int fy = y * c.factor; fy < std::min(height, (y + 1) * c.factor); ++fy)
                for (int fx = x * c.factor; fx < std::min(width, (x + 1) * c.factor); ++fx, ++count) {
                    const Rgba p = TamrelTest::Premultiplied(ShapePixel(c.type, fx, fy, 80, 72));
                    sum = Rgba{sum.r + p.r, sum.g + p.g, sum.b + p.b, sum.a + p.a};
                }
            return Rgba{sum.r / count, sum.g / count, sum.b / count, sum.a / count};
        });
        EXPECT_LE(d.mean, 3.0) << d.describe();
    }
}

// The random affect picks cells by their centres in full-resolution pixels:
// a reduced frame hides the cells the full frame hides, with spacing and a
// stagger that move the centres.
TEST(GridPreview, AReducedFramePicksTheFullFramesRandomCells)
{
    const int width = 600, height = 300, columns = 10, rows = 10;
    auto hidden = [&](int factor) {
        LoadedKelderin plugin;
        plugin.setPopup(kContentType, kRectangleValue);
        plugin.setPopup(kContentMode, kStretchValue);
        plugin.setPopup(kAffectMode, kRandomValue);
        plugin.setFloat(kAffectRange, 50);
        plugin.setFloat(kOpacity, 100);
        plugin.setFloat(kGridOffset, 12);
        plugin.effect().setDownsample(factor);
        plugin.effect().setLayerSize(width, height);
        World input = Grey(width / factor, height / factor);
        World output = plugin.render(input);
        // Each cell's middle, clear of the stagger's 12 pixels.
        std::vector<bool> cells;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                cells.push_back(output.pixel8((column * 60 + 36) / factor, (row * 30 + 15) / factor)->alpha == 0);
        return cells;
    };
    const std::vector<bool> full = hidden(1);
    EXPECT_GE(std::count(full.begin(), full.end(), true), 30);
    EXPECT_LE(std::count(full.begin(), full.end(), true), 70);
    for (int factor : {2, 3})
        EXPECT_EQ(hidden(factor), full) << "at 1/" << factor;
}
