#pragma once
// Every PerContext holder of the plug-in, so that a context about to be
// destroyed can first free its own values in all of them, with it current:
// framebuffers and vertex arrays are deleted in the context that made them,
// and a driver may keep an abandoned framebuffer (with the renderbuffers and
// textures attached to it) until the whole share group goes.
//
// The list lives in static storage with nothing to destroy, so holders of
// statics can leave it in any order while the plug-in is unloaded.

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class PerContextHolder {
public:
    // Frees this holder's value for the context current on the calling
    // thread, if it has one.
    virtual void releaseCurrent() = 0;

protected:
    PerContextHolder() = default;
    ~PerContextHolder() = default;
    PerContextHolder(const PerContextHolder&) = delete;
    PerContextHolder& operator=(const PerContextHolder&) = delete;

    // Called by the derived holder once it is fully made, and first thing
    // in its destructor: the list never reaches a half-made holder.
    void enlist();
    void delist();

private:
    friend void ReleaseCurrentContextValues();
    PerContextHolder* mPrevious = nullptr;
    PerContextHolder* mNext = nullptr;
    bool mListed = false;
};

// Frees, in every holder, the value of the context current on the calling
// thread. Called with one of the plug-in's contexts current, just before
// that context is destroyed.
void ReleaseCurrentContextValues();

TAMREL_END_NAMESPACE
