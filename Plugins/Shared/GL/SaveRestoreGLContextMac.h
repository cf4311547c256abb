#pragma once

#include "GLPlatform/EglPlatform.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// Records the host's current OpenGL context when made and puts it back once,
// at `restore` or at the latest when destroyed, so that every exit of a
// command hands the host its own context. A host with no context gets none
// back: the plug-in's render context is current nowhere between commands.
class SaveRestoreGLContextMac {
public:
    SaveRestoreGLContextMac() { init(); }
    ~SaveRestoreGLContextMac() { restore(); }

    SaveRestoreGLContextMac(const SaveRestoreGLContextMac&) = delete;
    SaveRestoreGLContextMac& operator=(const SaveRestoreGLContextMac&) = delete;

    void init();
    void restore();

    bool mRestored() const { return mRestoredFlag; }

private:
    TamrelPlatform::CurrentContext mContext;   // the host's context and surfaces
    bool mRestoredFlag = false;
};

TAMREL_END_NAMESPACE
