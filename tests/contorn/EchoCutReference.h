#pragma once
// The echoed shape cut-out's fragment maths on the CPU, for single pixels.

#include "support/PixelReference.h"

namespace EchoCutReference {

using TamrelTest::Colour;
using TamrelTest::Picture;

enum Shape { Circle = 1, Ring, Cross, Triangle, Rectangle, Hexagon, Octagon, TShape, Chevron };

// Values in pixels of the frame, fractions and degrees.
struct Settings {
    int shapeType = Circle;
    double size1 = 300, size2 = 50;
    double centreX = 0, centreY = 0;
    double rotation = 0;
    bool fillOutside = true;
    bool transparentBackground = false;
    bool edgeIsShadow = true;
    double shadowSize = 100;
    Colour shadowColor{0, 0, 0, 1};
    double shadowOpacity = 0.4;
    double strokeSize = 10;
    Colour strokeColor{0, 0, 0, 1};
    double strokeOpacity = 1.0;
    int instances = 5;
    double size1Offset = 0, size2Offset = 0;
    double positionXOffset = 0, positionYOffset = 0;
    double scaleXOffset = 0.1, scaleYOffset = 0.1;
    double rotationOffset = 0;
    double opacityOffset = 0;
};

// Signed distance in pixels (negative inside) of point (x, y) to a shape
// about (ox, oy).
double ShapeDistance(int shapeType, double x, double y, double ox, double oy, double size1, double size2);

// Where output pixel position (x, y) samples echo i.
void EchoSource(const Settings& s, int i, double x, double y, double& qx, double& qy);

// The premultiplied output colour of host pixel (x, y).
Colour Expected(const Picture& input, int x, int y, const Settings& s);

} // namespace EchoCutReference
