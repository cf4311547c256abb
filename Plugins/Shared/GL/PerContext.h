#pragma once
// One value per OpenGL context, for objects that belong to the context that
// made them (framebuffers, vertex arrays). Frames of one plug-in may arrive
// on different host threads, each with its own render context; each context
// then finds and builds its own objects.
//
// T is default-constructible and movable, frees its GL objects in its
// destructor (called only with its own context current) and has `abandon()`,
// which forgets them without a GL call (for entries of contexts that are not
// current where the holder is destroyed).
//
// Every holder is listed (GL/PerContextRegistry.h): before the plug-in
// destroys one of its contexts, it makes it current and frees that context's
// value in every holder, so values are freed in their own context rather
// than left to the driver.

#include <map>
#include <mutex>
#include <utility>

#include "GL/GLContextKey.h"
#include "GL/PerContextRegistry.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

template <typename T>
class PerContext : public PerContextHolder {
public:
    PerContext() { enlist(); }
    ~PerContext()
    {
        delist();
        releaseAll();
    }

    PerContext(const PerContext&) = delete;
    PerContext& operator=(const PerContext&) = delete;

    // The current context's value, default-made on first use; null when no
    // context is current.
    T* current()
    {
        const GLContextKey key = CurrentGLContextKey();
        if (key.isNone())
            return nullptr;
        std::lock_guard<std::mutex> lock(mMutex);
        forgetDeadLocked();
        return &mValues[key];
    }

    // The current context's value if it has one.
    T* find()
    {
        const GLContextKey key = CurrentGLContextKey();
        std::lock_guard<std::mutex> lock(mMutex);
        auto found = mValues.find(key);
        return found == mValues.end() ? nullptr : &found->second;
    }

    // Frees the current context's value.
    void releaseCurrent() override
    {
        const GLContextKey key = CurrentGLContextKey();
        T removed;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            auto found = mValues.find(key);
            if (found == mValues.end())
                return;
            removed = std::move(found->second);
            mValues.erase(found);
        }
    }

    // Frees the current context's value and forgets those of other contexts.
    void releaseAll()
    {
        const GLContextKey key = CurrentGLContextKey();
        // Values are made only in the plug-in's contexts; a key of the
        // host's (serial 0) matches none of them.
        std::lock_guard<std::mutex> lock(mMutex);
        for (auto& entry : mValues) {
            if (key.isNone() || !(entry.first == key))
                entry.second.abandon();
        }
        mValues.clear();
    }

    size_t size() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mValues.size();
    }

private:
    void forgetDeadLocked()
    {
        for (auto it = mValues.begin(); it != mValues.end();) {
            if (!IsLiveGLContext(it->first)) {
                it->second.abandon();
                it = mValues.erase(it);
            } else {
                ++it;
            }
        }
    }

    mutable std::mutex mMutex;
    std::map<GLContextKey, T> mValues;
};

TAMREL_END_NAMESPACE
