#pragma once
// The pattern grid's maths on the CPU, in doubles: the shapes' alpha over
// their unit square, the fitting of content into a cell, and the linear
// sweep's affect value of a cell. Coordinates are host pixels (x right,
// y down), a pixel's centre at (x + 0.5, y + 0.5).

namespace GridReference {

enum ContentType { kCircle = 0, kRing, kHeart, kCross, kTriangle, kRectangle, kHexagon, kOctagon, kTShape, kChevron };

// Alpha of a shape at `u`, `v` of its unit square with an edge of `edge`
// (in the same units).
double ShapeAlpha(int type, double u, double v, double edge);

// The shape's unit-square coordinates of point (px, py) in a cell at
// (originX, originY) of cellW x cellH, with the 100 x 100 content fitted
// small (centred square of the smaller side).
void FitSmallUV(double px, double py, double originX, double originY, double cellW, double cellH, double& u,
                double& v);

// The linear sweep's value (0 untouched .. 1 fully affected) of a cell
// centred at (cx, cy) in a frame of width x height: angle in degrees,
// range as a fraction, feather in pixels.
double LinearAffect(double cx, double cy, double width, double height, double angle, double range, double feather);

} // namespace GridReference
