#pragma once

#include "HostApi.h"
#include "Math/Color.h"
#include "NeonParams.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The neon's parameter values, as read from the host (popups 0-based,
// percentages as fractions, distances in the host's layer pixels), and the
// values one frame draws with, derived from them. Every value starts at its
// parameter's default; a value that cannot be read keeps the one before.
class NeonSettings {
public:
    NeonSettings();

    // Reads the parameters at the current time. Returns whether all were
    // read.
    bool read(PF_InData* in_data, PF_OutData* out_data);

    // What a frame draws with: every value within its parameter's valid
    // range (counts and popups size loops, arrays and textures; distances
    // divide), distances in pixels of the (downsampled) layer.
    struct Frame {
        int neonType;
        int strokeCount;
        double startPx;   // the smaller of the start and end distances
        double endPx;     // the larger
        double strokeWidth;
        double smooth;
        int direction;
        double visibility;
        int visibilitySeed;
        int colorType;
        int colorCount;
        Color strokeColors[NeonParams::kMaxColors];
        int colorSeed;
        double glowSize;
        double glowOpacity;
        double glowRandom;
        int glowSeed;
        int composite;
        int quality;
        double scale;   // pixels of a distance-map texel, 1 (Extreme) .. 4 (Low) full-resolution pixels
        int levels;   // jump-flood levels for the reach of the strokes
        double blur;  // smoothing sigma in map texels
    };
    Frame frame() const;

    // Jump-flood levels for a reach of `b` map texels: the smallest L >= 1
    // with 2^L >= b, at most 11.
    static int LevelsForReach(double b);

    int neonType;
    int strokeCount;
    double startDistance;
    double endDistance;
    double strokeWidth;
    int direction;
    double visibility;
    int visibilitySeed;
    int colorType;
    int colorCount;
    Color strokeColors[NeonParams::kMaxColors];
    int colorSeed;
    double glowSize;
    double glowOpacity;
    double glowRandom;
    int glowSeed;
    double smooth;
    int composite;
    int quality;
    // Denominator of the host's horizontal downsample factor.
    int downsample = 1;
};

TAMREL_END_NAMESPACE
