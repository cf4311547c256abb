#include "GL/GLContextKey.h"

#include <map>
#include <mutex>

#include "GLPlatform/EglPlatform.h"

TAMREL_BEGIN_NAMESPACE

namespace {

struct ContextRegistry {
    std::mutex mutex;
    std::map<EGLContext, uint64_t> serials;
    uint64_t nextSerial = 1;
};

ContextRegistry& Registry()
{
    static ContextRegistry* registry = new ContextRegistry();   // outlives every static holder
    return *registry;
}

} // namespace

GLContextKey CurrentGLContextKey()
{
    GLContextKey key;
    key.handle = TamrelPlatform::currentContext().context;
    if (key.isNone())
        return key;
    ContextRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.serials.find(key.handle);
    if (found != registry.serials.end())
        key.serial = found->second;
    return key;
}

bool IsLiveGLContext(const GLContextKey& key)
{
    if (key.isNone())
        return false;
    if (key.serial == 0)
        return true;
    ContextRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.serials.find(key.handle);
    return found != registry.serials.end() && found->second == key.serial;
}

void RegisterGLContext(EGLContext context)
{
    if (context == EGL_NO_CONTEXT)
        return;
    ContextRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.serials[context] = registry.nextSerial++;
}

void UnregisterGLContext(EGLContext context)
{
    ContextRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.serials.erase(context);
}

TAMREL_END_NAMESPACE
