/*
 * Keeps the registry of live GP objects, keyed by the address that plug-ins receive as a handle.
 * Lookup and disposal search for that address and compare the kind, without dereferencing the
 * handle itself. One mutex guards the map, but a pointer returned from here is used outside the
 * lock and is valid only until its object is disposed or its instance forgotten.
 */
#include "GpObjects.h"

#include <map>
#include <memory>
#include <mutex>

#include "HostInternals.h"

namespace TamrelHost {
namespace detail {

namespace {

std::mutex& objectMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<const void*, std::unique_ptr<GpObject>>& objects()
{
    static std::map<const void*, std::unique_ptr<GpObject>> live;
    return live;
}

} // namespace

GpObject* makeGpObject(GpObject::Kind kind, EffectInstance* instance, int index)
{
    std::unique_ptr<GpObject> object(new GpObject{kind, instance, index});
    GpObject* pointer = object.get();
    std::lock_guard<std::mutex> lock(objectMutex());
    objects()[pointer] = std::move(object);
    return pointer;
}

GpObject* instanceGpObject(GpObject::Kind kind, EffectInstance* instance)
{
    {
        std::lock_guard<std::mutex> lock(objectMutex());
        for (auto& entry : objects())
            if (entry.second->kind == kind && entry.second->instance == instance)
                return entry.second.get();
    }
    // Called after the lock is released, because makeGpObject takes the same mutex, which is not
    // recursive.
    return makeGpObject(kind, instance);
}

GpObject* findGpObject(const void* handle, GpObject::Kind kind)
{
    std::lock_guard<std::mutex> lock(objectMutex());
    auto found = objects().find(handle);
    if (found == objects().end() || found->second->kind != kind)
        return nullptr;
    return found->second.get();
}

bool disposeGpObject(const void* handle, GpObject::Kind kind)
{
    std::lock_guard<std::mutex> lock(objectMutex());
    auto found = objects().find(handle);
    if (found == objects().end() || found->second->kind != kind)
        return false;
    objects().erase(found);
    return true;
}

// Must run before the instance is destroyed, since the objects hold a plain pointer to it.
void forgetGpObjects(EffectInstance* instance)
{
    std::lock_guard<std::mutex> lock(objectMutex());
    for (auto it = objects().begin(); it != objects().end();) {
        if (it->second->instance == instance)
            it = objects().erase(it);
        else
            ++it;
    }
}

} // namespace detail
} // namespace TamrelHost
