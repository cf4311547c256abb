#pragma once
// The banknote wave-line fragment maths on the CPU, for single pixels.

#include "support/PixelReference.h"

namespace WaveLineReference {

using TamrelTest::Colour;
using TamrelTest::Picture;

const int kLevels = 6;

struct Settings {
    double waveWidth = 50;   // pixels of the frame
    double waveHeight = 10;
    double threshold = 1.0;  // fraction
    Colour waveColor{23 / 255.0, 37 / 255.0, 50 / 255.0, 1.0};
    bool useLayerColor = false;
    double centreX = 0, centreY = 0;
    bool transparentBackground = false;
    // Line spacing and thickness in frame pixels per full-resolution pixel;
    // the soft edge stays one frame pixel wide.
    double lineScale = 1.0;
};

// Brightness with saturation and value cut to six steps.
double PosterisedLuma(const Colour& c);
// How far 6 x saturation and 6 x value lie from a step (0 exactly on one).
double PosterisingMargin(const Colour& c);

// Whether level l draws for a brightness at a threshold, and how far the
// brightness lies from the level's bound.
bool LevelDrawn(int level, double luma, double threshold);
double LevelMargin(int level, double luma, double threshold);

// 0 on a line of level l, 1 between its lines, at host pixel (x, y).
double Wave(int level, int x, int y, const Settings& s);

// The premultiplied output colour of host pixel (x, y).
Colour Expected(const Picture& input, int x, int y, const Settings& s);

} // namespace WaveLineReference
