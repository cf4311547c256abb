#pragma once

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// Marks the scopes of context work that a reference-counted platform would
// wrap in an autorelease pool. EGL hands out no autoreleased objects, so
// there is nothing to pool here.
class ScopedAutoreleasePool {
public:
    ScopedAutoreleasePool() {}
    ~ScopedAutoreleasePool() {}
    ScopedAutoreleasePool(const ScopedAutoreleasePool&) = delete;
    ScopedAutoreleasePool& operator=(const ScopedAutoreleasePool&) = delete;
};

TAMREL_END_NAMESPACE
