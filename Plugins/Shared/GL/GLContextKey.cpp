#include "GL/GLContextKey.h"

#include <mutex>

#include "GLPlatform/EglPlatform.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// The plug-in's live contexts with their serials. Plain static storage with
// nothing to destroy, so it outlives every holder that asks it, also while a
// plug-in is unloaded. A plug-in has a context per rendering host thread plus
// one; past the table's size a context is treated as the host's (serial 0).
struct ContextEntry {
    EGLContext handle;
    uint64_t serial;
};
const int kMaxContexts = 256;
ContextEntry gContexts[kMaxContexts];
uint64_t gNextSerial = 1;
std::mutex gMutex;

uint64_t SerialOfLocked(EGLContext handle)
{
    for (const ContextEntry& entry : gContexts)
        if (entry.handle == handle && entry.serial != 0)
            return entry.serial;
    return 0;
}

} // namespace

GLContextKey CurrentGLContextKey()
{
    GLContextKey key;
    key.handle = TamrelPlatform::currentContext().context;
    if (key.isNone())
        return key;
    std::lock_guard<std::mutex> lock(gMutex);
    key.serial = SerialOfLocked(key.handle);
    return key;
}

bool IsPluginContextCurrent()
{
    return CurrentGLContextKey().serial != 0;
}

bool IsLiveGLContext(const GLContextKey& key)
{
    if (key.isNone())
        return false;
    if (key.serial == 0)
        return true;
    std::lock_guard<std::mutex> lock(gMutex);
    return SerialOfLocked(key.handle) == key.serial;
}

void RegisterGLContext(EGLContext context)
{
    if (context == EGL_NO_CONTEXT)
        return;
    std::lock_guard<std::mutex> lock(gMutex);
    for (ContextEntry& entry : gContexts) {
        if (entry.serial == 0) {
            entry.handle = context;
            entry.serial = gNextSerial++;
            return;
        }
    }
}

void UnregisterGLContext(EGLContext context)
{
    std::lock_guard<std::mutex> lock(gMutex);
    for (ContextEntry& entry : gContexts) {
        if (entry.handle == context && entry.serial != 0) {
            entry.handle = EGL_NO_CONTEXT;
            entry.serial = 0;
        }
    }
}

TAMREL_END_NAMESPACE
