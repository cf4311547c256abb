#pragma once

// Every shared source is compiled once per plug-in, inside that plug-in's own
// inner namespace, so that two plug-ins loaded into one host never share a
// symbol. The build sets TAMREL_EFFECT to the effect's name (ChromaKey, Glow,
// ...); unit tests use UnitTest.
#ifndef TAMREL_EFFECT
#error "TAMREL_EFFECT must name the effect namespace (set by the build)"
#endif

#define TAMREL_BEGIN_NAMESPACE \
    namespace Tamrel {         \
    namespace TAMREL_EFFECT {
#define TAMREL_END_NAMESPACE \
    }                        \
    }
