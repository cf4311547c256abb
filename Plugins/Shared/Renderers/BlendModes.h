#pragma once

#include <string>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The blend modes of the blend pass, in the order of the effects' popups.
enum BlendMode {
    BlendModeMultiply = 0,
    BlendModeAdd = 1,
    BlendModeLighten = 2,
    BlendModeScreen = 3,
    BlendModeOverlay = 4
};

// A small library of GLSL blend functions, one per mode. Each mode's text
// defines a function "vec3 <name>(vec3 base, vec3 blend)" on straight colour.
class BlendModes {
public:
    BlendModes() = delete;

    // The GLSL function name of a mode; empty outside the known modes.
    static std::string GetBlendName(BlendMode mode);
    // The GLSL definition of a mode (ends with a newline); empty outside the
    // known modes.
    static std::string GetBlendDefineStr(BlendMode mode);
};

TAMREL_END_NAMESPACE
