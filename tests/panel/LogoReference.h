#pragma once
// The logo mark worked out on the CPU: for a point (in offsets from the
// panel's corner), its winding number over the mark's outlines and its
// distance to the nearest outline, from the mark's own steps flattened
// finely. Pixels far enough from every outline have a known colour.

#include <vector>

struct LogoReference {
    LogoReference();
    int winding(double x, double y) const;
    double distanceToOutline(double x, double y) const;

    struct Segment {
        double x0, y0, x1, y1;
    };
    std::vector<Segment> segments;
};
