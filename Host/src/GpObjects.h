#pragma once
// Opaque AEGP handles (effects, streams, layer, comp, item, camera) handed to
// plug-ins. Every handle is checked against the live set before use, so a
// stale or foreign handle is an error, not a crash.

#include "TamrelHost/EffectInstance.h"

namespace TamrelHost {
namespace detail {

struct AegpObject {
    enum Kind { Effect, Stream, Layer, Comp, Item, Camera };
    Kind kind;
    EffectInstance* instance;
    int index;   // parameter index of a stream
};

// A new object (effects and streams), owned by the registry until disposed.
AegpObject* makeAegpObject(AegpObject::Kind kind, EffectInstance* instance, int index = 0);
// The instance's one layer, comp, item or camera object.
AegpObject* instanceAegpObject(AegpObject::Kind kind, EffectInstance* instance);
// The live object of that kind behind a handle, or null.
AegpObject* findAegpObject(const void* handle, AegpObject::Kind kind);
// Disposes an object made by makeAegpObject; false when it is not live.
bool disposeAegpObject(const void* handle, AegpObject::Kind kind);

} // namespace detail
} // namespace TamrelHost
