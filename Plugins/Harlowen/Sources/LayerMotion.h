#pragma once
// How the two layers of the transition move: offset, scale and rotation
// about a centre, each weighted by Progress through its mode, plus the
// wiggle; the result is the inverse transform that maps an output pixel to
// the layer pixel shown there.

#include "Math/Affine.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// How a component follows Progress: Ping Pong rises to 1 half-way and falls
// back to 0; Static End rises from 0 to 1.
enum ActionMode { kPingPong = 0, kStaticEnd = 1 };

// The weight of a component at `progress` (0..1) in `mode`.
double ActionProgressOf(double progress, ActionMode mode);

// The motion settings as read (fractions for percentages, degrees, pixels
// at the current resolution).
struct LayerMotion {
    double progress = 0;
    // The centre in pixels; the parameter's default is the middle of the
    // layer, whose size is known only at draw time.
    Vec2 center;
    bool centerIsDefault = true;
    double offsetX = 0, offsetY = 0;        // fractions of the frame size
    ActionMode offsetMode = kPingPong;
    double scaleX = 0, scaleY = 0;          // 0 = 100 %
    ActionMode scaleMode = kPingPong;
    double rotation = 0;                    // degrees
    ActionMode rotationMode = kPingPong;
    double wigglePosition = 0;              // pixels
    double wiggleRotation = 0;              // degrees
    double wiggleScale = 0;                 // fraction
    double wiggleFrequency = 0;             // keys per second
    bool uniformWiggle = false;

    // The centre for a frame of `viewSize`.
    Vec2 centerFor(const Vec2& viewSize) const { return centerIsDefault ? viewSize * 0.5 : center; }
};

// The wiggle values of one transform.
struct Wiggles {
    Vec2 position;
    Vec2 scale;
    double rotation = 0;
};

// The inverse transform of the start layer (side 1) or the end layer (any
// other side) at `time` seconds for a frame of `viewSize`. A transform that
// cannot be inverted, or that is not finite (a scale of -100 % divided out
// for the end layer), gives the identity: that layer is drawn as it is.
Affine MakeLayerTransform(const LayerMotion& motion, double time, double side, const Vec2& viewSize,
                          Wiggles* wiggles = nullptr);

TAMREL_END_NAMESPACE
