#include "Panel/EffectPainterStyle.h"

#include "Helper/SuiteScoper.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// The host's 16-bit channels to 0..1; the factor is the one this panel has
// always used, a hair below 1/65535.
const double kChannelScale = 1.5259e-5;

float ToUnit(A_u_short channel)
{
    return static_cast<float>(static_cast<double>(channel) * kChannelScale);
}

} // namespace

EffectPainterStyle::EffectPainterStyle(PF_InData* in_data)
    : background{0.0f, 0.0f, 0.0f, 1.0f}, accent{0.435f, 0.286f, 0.87f, 1.0f}
{
    SuiteScoper<PF_AppSuite6> app(in_data, kPFAppSuite, kPFAppSuiteVersion6);
    PF_App_Color colour{};   // black if the host does not answer
    if (app->PF_AppGetBgColor)
        app->PF_AppGetBgColor(&colour);
    background = DRAWBOT_ColorRGBA{ToUnit(colour.red), ToUnit(colour.green), ToUnit(colour.blue), 1.0f};
}

TAMREL_END_NAMESPACE
