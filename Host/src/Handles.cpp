// Host memory handles (PF_Handle): a pointer to the block's data pointer.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "HostInternals.h"
#include "TamrelHost/EffectInstance.h"

namespace TamrelHost {
namespace detail {

namespace {

struct HandleBlock {
    void* data = nullptr;   // first member: PF_Handle points here
    // The size asked for, which may be 0 although at least one byte is allocated.
    A_u_long size = 0;
    // Raised by lockHandle and lowered by unlockHandle, never below 0.
    int locks = 0;
};

std::mutex& handleMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<HandleBlock*>& liveHandles()
{
    static std::set<HandleBlock*> handles;
    return handles;
}

// The block behind a handle the host gave out, or null (never dereferences
// an unknown pointer).
HandleBlock* blockOf(PF_Handle handle)
{
    // The cast works because data is the first member, so its address is also the block's address.
    auto* block = reinterpret_cast<HandleBlock*>(handle);
    std::lock_guard<std::mutex> lock(handleMutex());
    return liveHandles().count(block) ? block : nullptr;
}

} // namespace

// Gives a zero-filled block, or null when memory runs out or the instance is set to fail
// allocations. A refusal is logged but not counted as taken.
PF_Handle newHandle(A_u_long size)
{
    EffectInstance* instance = currentInstance();
    if (instance && instance->failures().failHandleAllocation) {
        instance->log("host_new_handle " + std::to_string(size) + " refused");
        return nullptr;
    }
    auto* block = new HandleBlock();
    // One byte is allocated for size 0, so a null result always means failure.
    block->data = std::calloc(size ? size : 1, 1);
    if (!block->data) {
        delete block;
        return nullptr;
    }
    block->size = size;
    {
        std::lock_guard<std::mutex> lock(handleMutex());
        liveHandles().insert(block);
    }
    if (instance) {
        instance->counters().handles.taken++;
        instance->log("host_new_handle " + std::to_string(size));
    }
    return reinterpret_cast<PF_Handle>(&block->data);
}

void* lockHandle(PF_Handle handle)
{
    HandleBlock* block = blockOf(handle);
    if (!block)
        return nullptr;
    ++block->locks;
    return block->data;
}

void unlockHandle(PF_Handle handle)
{
    if (HandleBlock* block = blockOf(handle))
        if (block->locks > 0)
            --block->locks;
}

void disposeHandle(PF_Handle handle)
{
    HandleBlock* block = blockOf(handle);
    EffectInstance* instance = currentInstance();
    if (!block) {
        // Disposing a null handle does nothing and is not logged; an unknown one leaves a log
        // line.
        if (handle && instance)
            instance->log("host_dispose_handle of an unknown handle");
        return;
    }
    {
        // Removed from the live set first, so later lookups reject the handle.
        std::lock_guard<std::mutex> lock(handleMutex());
        liveHandles().erase(block);
    }
    std::free(block->data);
    delete block;
    if (instance) {
        instance->counters().handles.returned++;
        instance->log("host_dispose_handle");
    }
}

A_u_long handleSize(PF_Handle handle)
{
    HandleBlock* block = blockOf(handle);
    return block ? block->size : 0;
}

// The handle itself stays the same, because it points at the data member and not at the bytes. The
// bytes may move, so a pointer from an earlier lockHandle must be fetched again.
PF_Err resizeHandle(A_u_long size, PF_Handle* handle)
{
    HandleBlock* block = handle ? blockOf(*handle) : nullptr;
    if (!block)
        return PF_Err_BAD_CALLBACK_PARAM;
    void* grown = std::realloc(block->data, size ? size : 1);
    // A failed realloc leaves the old bytes in place, so the block is still valid at its old size.
    if (!grown)
        return PF_Err_OUT_OF_MEMORY;
    // Only the added part is cleared: growing from 4 to 10 zeroes bytes 4 to 9.
    if (size > block->size)
        std::memset(static_cast<char*>(grown) + block->size, 0, size - block->size);
    block->data = grown;
    block->size = size;
    return PF_Err_NONE;
}

} // namespace detail
} // namespace TamrelHost
