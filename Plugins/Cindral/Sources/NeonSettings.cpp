#include "NeonSettings.h"

#include <algorithm>
#include <cmath>

#include "Helper/ParamHelper.h"

TAMREL_BEGIN_NAMESPACE

using namespace NeonParams;

namespace {

int ClampInt(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

// Not-a-number counts as the low end.
double ClampDouble(double value, double low, double high)
{
    if (!(value >= low))
        return low;
    return std::min(value, high);
}

} // namespace

NeonSettings::NeonSettings()
    : neonType(kDefaultNeonType), strokeCount(kDefaultStrokeCount), startDistance(kDefaultStartDistance),
      endDistance(kDefaultEndDistance), strokeWidth(kDefaultStrokeWidth), direction(kDefaultDirection),
      visibility(kDefaultVisibility), visibilitySeed(0), colorType(kDefaultColorType),
      colorCount(kDefaultColorCount), colorSeed(0), glowSize(kDefaultGlowSize), glowOpacity(kDefaultGlowOpacity),
      glowRandom(kDefaultGlowRandom), glowSeed(0), smooth(kDefaultSmooth), composite(kDefaultComposite),
      quality(kDefaultQuality)
{
    for (int i = 0; i < kMaxColors; ++i)
        strokeColors[i].set(kDefaultColors[i].red / 255.0, kDefaultColors[i].green / 255.0,
                            kDefaultColors[i].blue / 255.0, 1.0);
}

bool NeonSettings::read(PF_InData* in_data, PF_OutData* out_data)
{
    bool all = true;
    auto note = [&all](bool read) { all = read && all; };

    note(ParamHelper::ReadPopUp(in_data, out_data, kNeonType, neonType));
    note(ParamHelper::ReadInt(in_data, out_data, kStrokeCount, strokeCount));
    note(ParamHelper::ReadFloat(in_data, out_data, kStartDistance, startDistance));
    note(ParamHelper::ReadFloat(in_data, out_data, kEndDistance, endDistance));
    note(ParamHelper::ReadFloat(in_data, out_data, kStrokeWidth, strokeWidth));
    note(ParamHelper::ReadPopUp(in_data, out_data, kDirection, direction));
    note(ParamHelper::ReadPercent(in_data, out_data, kVisibility, visibility));
    note(ParamHelper::ReadInt(in_data, out_data, kVisibilitySeed, visibilitySeed));
    note(ParamHelper::ReadPopUp(in_data, out_data, kColorType, colorType));
    note(ParamHelper::ReadInt(in_data, out_data, kColorCount, colorCount));
    // Only the colours in use are read; the others keep what they had. The
    // count is clamped first: it indexes the eight colours.
    const int colorsInUse = ClampInt(colorCount, kColorCountMin, kColorCountMax);
    for (int i = 0; i < colorsInUse; ++i)
        note(ParamHelper::ReadColor(in_data, out_data, kColor1 + i, strokeColors[i]));
    note(ParamHelper::ReadInt(in_data, out_data, kRandomSeed, colorSeed));
    note(ParamHelper::ReadFloat(in_data, out_data, kGlowSize, glowSize));
    note(ParamHelper::ReadPercent(in_data, out_data, kGlowOpacity, glowOpacity));
    note(ParamHelper::ReadPercent(in_data, out_data, kGlowRandom, glowRandom));
    note(ParamHelper::ReadInt(in_data, out_data, kGlowRandomSeed, glowSeed));
    note(ParamHelper::ReadFloat(in_data, out_data, kSmooth, smooth));
    note(ParamHelper::ReadPopUp(in_data, out_data, kComposite, composite));
    note(ParamHelper::ReadPopUp(in_data, out_data, kQuality, quality));

    // A denominator the host could not mean counts as full resolution.
    downsample = in_data->downsample_x.den > 0 ? int(std::min<A_u_long>(in_data->downsample_x.den, 1u << 16)) : 1;
    return all;
}

int NeonSettings::LevelsForReach(double b)
{
    int levels = 1;
    while (levels < 11 && std::ldexp(1.0, levels) < b)
        ++levels;
    return levels;
}

NeonSettings::Frame NeonSettings::frame() const
{
    const double ds = std::max(downsample, 1);
    Frame f;
    f.neonType = ClampInt(neonType, 0, kNeonTypeChoices - 1);
    f.strokeCount = ClampInt(strokeCount, kStrokeCountMin, kStrokeCountMax);
    const double start = ClampDouble(startDistance, kStartDistanceMin, kStartDistanceMax) / ds;
    // The end distance is the unit of every distance of the neon: never 0.
    const double end = ClampDouble(endDistance, kEndDistanceMin, kEndDistanceMax) / ds;
    f.startPx = std::min(start, end);
    f.endPx = std::max(start, end);
    f.strokeWidth = ClampDouble(strokeWidth, kStrokeWidthMin, kStrokeWidthMax) / ds;
    f.smooth = ClampDouble(smooth, kSmoothMin, kSmoothMax) / ds;
    f.direction = ClampInt(direction, 0, kDirectionChoices - 1);
    f.visibility = ClampDouble(visibility, 0.0, 1.0);
    f.visibilitySeed = ClampInt(visibilitySeed, kSeedMin, kSeedMax);
    f.colorType = ClampInt(colorType, 0, kColorTypeChoices - 1);
    f.colorCount = ClampInt(colorCount, kColorCountMin, kColorCountMax);
    for (int i = 0; i < kMaxColors; ++i)
        f.strokeColors[i] = strokeColors[i];
    f.colorSeed = ClampInt(colorSeed, kSeedMin, kSeedMax);
    f.glowSize = ClampDouble(glowSize, kGlowSizeMin, kGlowSizeMax) / ds;
    f.glowOpacity = ClampDouble(glowOpacity, 0.0, 1.0);
    f.glowRandom = ClampDouble(glowRandom, 0.0, 1.0);
    f.glowSeed = ClampInt(glowSeed, kSeedMin, kSeedMax);
    f.composite = ClampInt(composite, 0, kCompositeChoices - 1);
    f.quality = ClampInt(quality, 0, kQualityChoices - 1);
    // A map texel spans quality + 1 pixels of the full layer, fewer pixels
    // of a reduced one, but never less than one of them.
    f.scale = std::max(1.0, (f.quality + 1) / ds);
    // The smoothing blurs as many texels as the full render's map: the
    // same stretch of the layer while the texels keep their size.
    f.blur = f.smooth * ((f.quality + 1) / f.scale);
    const double reach = std::ceil(std::ceil(f.strokeWidth + f.endPx + f.glowSize) / f.scale);
    f.levels = LevelsForReach(reach);
    return f;
}

TAMREL_END_NAMESPACE
