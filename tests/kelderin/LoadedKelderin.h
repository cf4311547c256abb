/*
 * Lets a test work with one object that owns the loaded plug-in, naming parameters by the
 * constants here instead of bare numbers. Values go in through the setters inherited from
 * LoadedPlugin, with one added for the content layer.
 */
#pragma once
// The pattern grid plug-in loaded in the stand-in host with its parameters
// set up.

#include <memory>
#include <utility>

#include "TamrelHost/TamrelHost.h"
#include "support/LoadedPlugin.h"

namespace KelderinTest {

// Parameter indices in the host's list. Numbers missing from the sequence, such as 9 and 15, have
// no name here, so don't renumber to close the gaps. kNumParams equals the highest index, not one
// past it.
enum {
    kColumnCount = 1,
    kRowCount = 2,
    kContentType = 3,
    kContentColor = 4,
    kContentLayer = 5,
    kContentMode = 6,
    kClipContent = 7,
    kMirror = 8,
    kAffectMode = 10,
    kAffectAngle = 11,
    kAffectRange = 12,
    kAffectFeather = 13,
    kAffectRandomSeed = 14,
    kOffsetX = 16,
    kOffsetY = 17,
    kOffsetRandom = 18,
    kRandomDirection = 19,
    kOffsetRandomSeed = 20,
    kRotation = 23,
    kRotationRandom = 24,
    kRotationRandomSeed = 25,
    kScale = 28,
    kScaleRandom = 29,
    kScaleRandomSeed = 30,
    kOpacity = 33,
    kOpacityRandom = 34,
    kOpacityRandomSeed = 35,
    kGridOffsetMode = 39,
    kGridOffset = 40,
    kGridXOverlapMode = 43,
    kGridYOverlapMode = 44,
    kGridSpaceX = 45,
    kGridSpaceY = 46,
    kNumParams = 48,
};

// Host (1-based) popup values.
enum ContentTypeValue { kCircleValue = 1, kRectangleValue = 6, kTriangleValue = 5, kCustomLayerValue = 11 };
enum ContentModeValue { kFitSmallValue = 1, kFitBigValue = 2, kStretchValue = 3, kSampleMapValue = 4 };
enum AffectModeValue { kLinearValue = 1, kRandomValue = 2 };

class LoadedKelderin : public TamrelTest::LoadedPlugin {
public:
    LoadedKelderin() : LoadedPlugin("Kelderin", 8) {}

    // The shared pointer is moved on, so a caller that wants to keep using the image must hold its
    // own copy.
    void setContentLayer(std::shared_ptr<TamrelHost::World> image) { setLayer(kContentLayer, std::move(image)); }
};

} // namespace KelderinTest
