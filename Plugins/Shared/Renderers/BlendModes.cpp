/*
 * Supplies GLSL text for blending, looked up by mode in two parallel tables. BlendRender pastes
 * the definition into its fragment shader and calls the function by the looked-up name, so both
 * tables must follow the order of the enum.
 */
#include "Renderers/BlendModes.h"

TAMREL_BEGIN_NAMESPACE

namespace {

struct StaticBlendName {
    BlendMode mode;
    char name[40];
};

const StaticBlendName StaticBlendNames[] = {
    {BlendModeMultiply, "BlendMultiply"},
    {BlendModeAdd, "BlendAdd"},
    {BlendModeLighten, "BlendLighten"},
    {BlendModeScreen, "BlendScreen"},
    {BlendModeOverlay, "BlendOverlay"},
};

const char* const kBlendDefinitions[] = {
    "vec3 BlendMultiply(vec3 base, vec3 blend){return base * blend; }\n",

    "vec3 BlendAdd(vec3 base, vec3 blend){return min(base + blend, vec3(1.0)); }\n",

    "float BlendLightenf(float base, float blend){return max(blend, base); }\n"
    "vec3 BlendLighten(vec3 base, vec3 blend){return vec3(BlendLightenf(base.r, blend.r), "
    "BlendLightenf(base.g, blend.g), BlendLightenf(base.b, blend.b)); }\n",

    "float BlendScreenf(float base, float blend){return 1.0 - ((1.0 - base) * (1.0 - blend)); }\n"
    "vec3 BlendScreen(vec3 base, vec3 blend){return vec3(BlendScreenf(base.r, blend.r), "
    "BlendScreenf(base.g, blend.g), BlendScreenf(base.b, blend.b)); }\n",

    "float BlendOverlayf(float base, float blend){return base<0.5?(2.0*base*blend):(1.0-2.0*(1.0-base)*(1.0-blend)); }\n"
    "vec3 BlendOverlay(vec3 base, vec3 blend){return vec3(BlendOverlayf(base.r, blend.r), "
    "BlendOverlayf(base.g, blend.g), BlendOverlayf(base.b, blend.b)); }\n",
};

bool IsKnown(BlendMode mode)
{
    // The five names admit 0 to 4 and reject -1 and 5. The same check guards kBlendDefinitions,
    // which therefore needs an entry for each name.
    return int(mode) >= 0 && int(mode) < int(sizeof(StaticBlendNames) / sizeof(StaticBlendNames[0]));
}

} // namespace

std::string BlendModes::GetBlendName(BlendMode mode)
{
    return IsKnown(mode) ? std::string(StaticBlendNames[int(mode)].name) : std::string();
}

std::string BlendModes::GetBlendDefineStr(BlendMode mode)
{
    return IsKnown(mode) ? std::string(kBlendDefinitions[int(mode)]) : std::string();
}

TAMREL_END_NAMESPACE
