/*
 * Gives the host's parameter list and the renderer one set of numbers to share. A popup's label
 * string and its enum run in the same order, so the n-th label between the bars is choice n,
 * counted from 0; ClampChoice pulls a stray choice back into the list, given the list's length.
 */
#pragma once
// The pattern grid's parameter list: positions (equal to the ids the host
// stores), popup choices and the limits the renderer keeps its counts in.

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

namespace GridParams {

// The numbers run from 1 to 47 without a gap, 0 being left for the input layer. Making room in the
// middle would renumber what follows and part it from the ids already stored.
enum Index {
    kColumnCount = 1,
    kRowCount = 2,
    kContentType = 3,
    kContentColor = 4,
    kContentLayer = 5,
    kContentMode = 6,
    kClipContent = 7,
    kMirror = 8,
    kOffsetGroup = 9,
    kAffectMode = 10,
    kAffectAngle = 11,
    kAffectRange = 12,
    kAffectFeather = 13,
    kAffectRandomSeed = 14,
    kPositionGroup = 15,
    kOffsetX = 16,
    kOffsetY = 17,
    kOffsetRandom = 18,
    kRandomDirection = 19,
    kOffsetRandomSeed = 20,
    kPositionGroupEnd = 21,
    kRotationGroup = 22,
    kRotation = 23,
    kRotationRandom = 24,
    kRotationRandomSeed = 25,
    kRotationGroupEnd = 26,
    kScaleGroup = 27,
    kScale = 28,
    kScaleRandom = 29,
    kScaleRandomSeed = 30,
    kScaleGroupEnd = 31,
    kOpacityGroup = 32,
    kOpacity = 33,
    kOpacityRandom = 34,
    kOpacityRandomSeed = 35,
    kOpacityGroupEnd = 36,
    // Closes the group opened at 9, after the position, rotation, scale and opacity groups nested
    // in it (15 to 36).
    kOffsetGroupEnd = 37,
    kGridGroup = 38,
    kGridOffsetMode = 39,
    kGridOffset = 40,
    kEmptyGroup = 41,
    kEmptyGroupEnd = 42,
    kGridXOverlapMode = 43,
    kGridYOverlapMode = 44,
    kGridSpaceX = 45,
    kGridSpaceY = 46,
    kGridGroupEnd = 47,
    kNumParams = 48,   // the input layer included
};

// 0-based choices.
enum ContentType {
    kCircle = 0,
    kRing,
    kHeart,
    kCross,
    kTriangle,
    kRectangle,
    kHexagon,
    kOctagon,
    kTShape,
    kChevron,
    kCustomLayer,
    kContentTypeCount
};
enum ContentMode { kFitSmall = 0, kFitBig, kStretch, kSampleMap, kContentModeCount };
enum MirrorMode { kMirrorNone = 0, kMirrorH, kMirrorV, kMirrorBoth, kMirrorModeCount };
enum AffectMode { kAffectLinear = 0, kAffectRandom, kAffectModeCount };
enum OffsetMode { kByRow = 0, kByColumn, kOffsetModeCount };
enum XOverlapMode { kLeftOnTop = 0, kRightOnTop };
enum YOverlapMode { kTopOnTop = 0, kBottomOnTop };

constexpr const char kContentTypeStr[] =
    "Circle|Ring|Heart|Cross|Triangle|Rectangle|Hexagon|Octagon|T Shape|Chevron|Custom Layer";
constexpr const char kSwatchModeStr[] = "Fit Small|Fit Big|Stretch|Sample Map";
constexpr const char kMirrorModeStr[] = "None|Mirror H|Mirror V|Mirror Both";
constexpr const char kAffectModeStr[] = "Linear|Random";
constexpr const char kOffsetModeStr[] = "By Row|By Column";
constexpr const char kXOverlapModeStr[] = "Left On Top|Right On Top";
constexpr const char kYOverlapModeStr[] = "Top On Top|Bottom On Top";

// "Column Count" and "Row Count": valid range and default.
constexpr int kMinCount = 2;
// 80 x 80 cells are 6400, or 921,600 bytes at the 144 bytes of a FinalRender::RectData.
constexpr int kMaxCount = 80;
constexpr int kDefaultCount = 10;

// A popup's 0-based choice kept inside its list.
inline int ClampChoice(int choice, int count)
{
    // With 11 choices, 12 becomes 10 and -1 becomes 0. The count must be at least 1: with 0, a
    // choice of 0 would give -1.
    return choice < 0 ? 0 : (choice >= count ? count - 1 : choice);
}

} // namespace GridParams

TAMREL_END_NAMESPACE
