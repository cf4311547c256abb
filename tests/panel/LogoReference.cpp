/*
 * Turns the logo's drawing steps into straight segments once, in the constructor, and answers
 * geometric questions from that list. The winding number tells whether a point is filled, and the
 * distance to the outline tells whether it is far enough from an edge to be judged. Both queries
 * walk all the segments and change nothing, so they can be called in any order.
 */
#include "LogoReference.h"

#include <algorithm>
#include <cmath>

#include "Panel/LogoMark.h"

using Tamrel::UnitTest::LogoMark;
using Tamrel::UnitTest::LogoStep;

LogoReference::LogoReference()
{
    double startX = 0, startY = 0, x = 0, y = 0;
    const LogoStep* steps = LogoMark::steps();
    for (std::size_t i = 0; i < LogoMark::stepCount(); ++i) {
        const float* p = steps[i].points;
        switch (steps[i].kind) {
        case LogoStep::Move:
            startX = x = p[0];
            startY = y = p[1];
            break;
        case LogoStep::Line:
            segments.push_back({x, y, p[0], p[1]});
            x = p[0];
            y = p[1];
            break;
        case LogoStep::Curve: {
            const int pieces = 64;
            double px = x, py = y;
            // The start point x, y stays fixed until the loop ends, because every piece is
            // evaluated from it. At k = 64, u is 0 and the point is exactly the curve's end.
            for (int k = 1; k <= pieces; ++k) {
                const double t = double(k) / pieces, u = 1.0 - t;
                const double qx = u * u * u * x + 3 * u * u * t * p[0] + 3 * u * t * t * p[2] + t * t * t * p[4];
                const double qy = u * u * u * y + 3 * u * u * t * p[1] + 3 * u * t * t * p[3] + t * t * t * p[5];
                segments.push_back({px, py, qx, qy});
                px = qx;
                py = qy;
            }
            x = p[4];
            y = p[5];
            break;
        }
        case LogoStep::Close:
            segments.push_back({x, y, startX, startY});
            x = startX;
            y = startY;
            break;
        }
    }
}

// Counts the outline crossings at larger x: +1 where y grows along the segment, -1 where it falls.
// Each segment includes its lower y and excludes its upper one, so a corner shared by two segments
// is not counted twice and horizontal ones never count. For the segment (0,0) to (0,10) and the
// point (-5,5) the product is 0 * 5 - (-5) * 10 = 50, which adds 1.
int LogoReference::winding(double x, double y) const
{
    int w = 0;
    for (const Segment& s : segments) {
        if (s.y0 <= y) {
            if (s.y1 > y && (s.x1 - s.x0) * (y - s.y0) - (x - s.x0) * (s.y1 - s.y0) > 0)
                ++w;
        } else if (s.y1 <= y && (s.x1 - s.x0) * (y - s.y0) - (x - s.x0) * (s.y1 - s.y0) < 0) {
            --w;
        }
    }
    return w;
}

double LogoReference::distanceToOutline(double x, double y) const
{
    double best = 1e30;
    for (const Segment& s : segments) {
        const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
        const double len2 = dx * dx + dy * dy;
        // The position of the nearest point along the segment, held to its ends below. A segment
        // of no length, as Close adds when the path is already back at its start, is measured as a
        // point.
        double t = len2 > 0 ? ((x - s.x0) * dx + (y - s.y0) * dy) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy)));
    }
    return best;
}
