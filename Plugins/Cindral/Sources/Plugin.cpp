// The neon outline plug-in: parameters with the logo panel, the show/hide
// rules, the panel's events, the render command and the renderer singleton.
#include "EdgeRender.h"
#include "GL/PluginFrame.h"
#include "GL/SingletonRender.h"
#include "Helper/ParamDeclarer.h"
#include "NeonParams.h"
#include "NeonVisibility.h"
#include "Panel/SorrelPaintHelper.h"

TAMREL_BEGIN_NAMESPACE

namespace {

using namespace NeonParams;

// The handlers below take this pointer as a template argument; as it is no constant, they bind to
// the variable itself, which therefore needs static storage.
EdgeRender* kRender = new EdgeRender();

// Inside this namespace these strings hide the NeonParams counts of the same names, so the popup
// calls below give their counts as literals. The entries must keep the order of the enums: "High"
// is the second quality entry, host value 2, and kHigh is 1.
const char kNeonTypeChoices[] = "Inner Neon|Outer Neon";
const char kDirectionChoices[] = "Inner->Outer|Outer->Inner|Random";
const char kColorTypeChoices[] = "Loop|Random|Gradient";
const char kCompositeChoices[] = "Only Neon|Neon And Origin";
const char kQualityChoices[] = "Extreme|High|Medium|Low";

const char* const kColorNames[kMaxColors] = {"Color 1", "Color 2", "Color 3", "Color 4",
                                             "Color 5", "Color 6", "Color 7", "Color 8"};

// Every effect parameter's id is its index minus 1.
A_long IdOf(int index)
{
    return index - 1;
}

void AddPercent(ParamDeclarer& params, const char* name, int index, double dflt)
{
    // The default is in percent here, so callers multiply the fraction from NeonParams by 100: an
    // opacity of 0.3 becomes 30.
    params.addFixSlider(name, IdOf(index), 0, 100, 0, 100, dflt, 1, PF_ValueDisplayFlag_PERCENT);
}

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    // The total of 34 includes the input layer at index 0. The host numbers parameters in the
    // order they are added, so the calls below must follow the Index enum exactly; a swapped pair
    // would make the reader and the visibility rules address the wrong control.
    out_data->num_params = kNumParams;
    ParamDeclarer params(in_data);
    SorrelPaintHelper::AddPanelParam(params);
    // Popup defaults are kept 0-based and the host's are 1-based: kOuterNeon is 1 and is declared
    // as 2.
    params.addPopup("Neon Type", IdOf(kNeonType), 2, kDefaultNeonType + 1, kNeonTypeChoices);
    // The first pair of limits is the one NeonSettings::frame clamps to; sharing the constants
    // keeps the control and the renderer in agreement.
    params.addSlider("Stroke Count", IdOf(kStrokeCount), kStrokeCountMin, kStrokeCountMax, 1, 5,
                     kDefaultStrokeCount);
    params.addSlider("Start Distance", IdOf(kStartDistance), kStartDistanceMin, kStartDistanceMax, 0, 400,
                     kDefaultStartDistance);
    params.addSlider("End Distance", IdOf(kEndDistance), kEndDistanceMin, kEndDistanceMax, 1, 400,
                     kDefaultEndDistance);
    params.addSlider("Stroke Width", IdOf(kStrokeWidth), kStrokeWidthMin, kStrokeWidthMax, 4, 100,
                     kDefaultStrokeWidth);

    params.addGroupStart("Visibility", IdOf(kVisibilityGroup));
    params.addPopup("Direction", IdOf(kDirection), 3, kDefaultDirection + 1, kDirectionChoices);
    AddPercent(params, "Visibility", kVisibility, kDefaultVisibility * 100.0);
    params.addSlider("Visibility Seed", IdOf(kVisibilitySeed), kSeedMin, kSeedMax, 0, 100, 0);
    // A group's end takes an index and an id of its own, here 11 and 10, so leaving it out would
    // shift every later parameter.
    params.addGroupEnd(IdOf(kVisibilityGroupEnd));

    params.addGroupStart("Colors", IdOf(kColorsGroup));
    // The host reports a user's change only for supervised parameters. Without the flag here and
    // on the count, the show/hide rules would not run when the user edits them.
    params.addPopup("Color Type", IdOf(kColorType), 3, kDefaultColorType + 1, kColorTypeChoices,
                    PF_ParamFlag_SUPERVISE);
    params.addSlider("Color Count", IdOf(kColorCount), kColorCountMin, kColorCountMax, 1, 8, kDefaultColorCount,
                     PF_ParamFlag_SUPERVISE);
    // All eight colours are declared whatever the default count; the ones beyond it are hidden by
    // the rules, so the indices after them stay fixed.
    for (int i = 0; i < kMaxColors; ++i)
        params.addColor(kColorNames[i], IdOf(kColor1 + i), kDefaultColors[i].red, kDefaultColors[i].green,
                        kDefaultColors[i].blue);
    params.addSlider("Random Seed", IdOf(kRandomSeed), kSeedMin, kSeedMax, 0, 100, 0);
    params.addGroupEnd(IdOf(kColorsGroupEnd));

    params.addGroupStart("Glow", IdOf(kGlowGroup));
    params.addSlider("Glow Size", IdOf(kGlowSize), kGlowSizeMin, kGlowSizeMax, 1, 100, kDefaultGlowSize);
    AddPercent(params, "Glow Opacity", kGlowOpacity, kDefaultGlowOpacity * 100.0);
    AddPercent(params, "Glow Random", kGlowRandom, kDefaultGlowRandom * 100.0);
    params.addSlider("Glow Random Seed", IdOf(kGlowRandomSeed), kSeedMin, kSeedMax, 0, 100, 0);
    params.addGroupEnd(IdOf(kGlowGroupEnd));

    params.addSlider("Smooth", IdOf(kSmooth), kSmoothMin, kSmoothMax, 1, 20, kDefaultSmooth);
    params.addPopup("Composite", IdOf(kComposite), 2, kDefaultComposite + 1, kCompositeChoices);
    params.addPopup("Quality", IdOf(kQuality), 4, kDefaultQuality + 1, kQualityChoices);
    // The declarer is asked once, after the last declaration, and the panel's custom UI is
    // registered only if it holds no error.
    if (params.error())
        return params.error();
    return SorrelPaintHelper::RegisterCustomUI(in_data);
}

const PluginDescription kDescription =
    MakeDescription("Olm Neon", 1, 0, PF_OutFlag_CUSTOM_UI, PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG,
                    kClassicCommands | kShowHideCommands | CommandBit(PF_Cmd_EVENT));

// Starts from the renderer singleton's handlers and then sets this plug-in's own, so the
// assignments must come after that first line. Setup, the two show/hide commands and the panel's
// events do not involve the renderer.
const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<EdgeRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = RenderSingletonCommand<EdgeRender, kRender, Sampling::Single>;
    h.userChangedParam = NeonVisibility::UserChangedParam;
    h.updateParamsUI = NeonVisibility::UpdateParamsUI;
    h.event = SorrelPaintHelper::HandleEventCommand;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
