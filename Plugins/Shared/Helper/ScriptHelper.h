#pragma once

#include "TamrelNamespace.h"
#include "HostApi.h"

#include <string>

TAMREL_BEGIN_NAMESPACE

// Runs script text in the host and trims script results.
class ScriptHelper {
public:
    // Executes `script` through the host's utility suite and returns the
    // script's result text, or "" when the host gives none. Throws the host
    // error 13 when the utility or memory suite is missing.
    static std::string RunSriptAndGetStringResult(SPBasicSuite* basic, const char* script);

    // `text` without leading and trailing space, tab, newline, vertical tab,
    // form feed and carriage return.
    static std::string TrimStringWhiteSpaces(std::string const& text);
};

TAMREL_END_NAMESPACE
