#pragma once
// Opaque GP handles (effects, streams, layer, comp, item, camera) handed to
// plug-ins. Every handle is checked against the live set before use, so a
// stale or foreign handle is an error, not a crash.

#include "TamrelHost/EffectInstance.h"

namespace TamrelHost {
namespace detail {

struct GpObject {
    enum Kind { Effect, Stream, Layer, Comp, Item, Camera };
    Kind kind;
    EffectInstance* instance;
    int index;   // parameter index of a stream
};

// A new object (effects and streams), owned by the registry until disposed.
GpObject* makeGpObject(GpObject::Kind kind, EffectInstance* instance, int index = 0);
// The instance's one layer, comp, item or camera object.
GpObject* instanceGpObject(GpObject::Kind kind, EffectInstance* instance);
// The live object of that kind behind a handle, or null.
GpObject* findGpObject(const void* handle, GpObject::Kind kind);
// Disposes an object made by makeGpObject; false when it is not live.
bool disposeGpObject(const void* handle, GpObject::Kind kind);

} // namespace detail
} // namespace TamrelHost
