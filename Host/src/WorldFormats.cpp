// The side table of world pixel formats, keyed by pixel data.
#include <map>
#include <mutex>

#include "TamrelHost/World.h"

namespace TamrelHost {

namespace {

// Made on first use, so a world built during static initialisation finds it ready.
std::mutex& tableMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Call only with tableMutex held; the reference itself is not guarded.
std::map<const void*, PF_PixelFormat>& table()
{
    static std::map<const void*, PF_PixelFormat> formats;
    return formats;
}

} // namespace

void registerWorldFormat(const void* data, PF_PixelFormat format)
{
    std::lock_guard<std::mutex> lock(tableMutex());
    table()[data] = format;
}

void unregisterWorldFormat(const void* data)
{
    std::lock_guard<std::mutex> lock(tableMutex());
    table().erase(data);
}

// Falls back on the record's flags when the data is null or not in the table. The flags only tell
// 16-bit from 8-bit, so a float world is recognised only while its buffer is registered.
PF_Err worldPixelFormat(const PF_LayerDef* world, PF_PixelFormat* format)
{
    if (!world || !format)
        return PF_Err_BAD_CALLBACK_PARAM;
    {
        std::lock_guard<std::mutex> lock(tableMutex());
        auto found = table().find(world->data);
        if (world->data && found != table().end()) {
            *format = found->second;
            return PF_Err_NONE;
        }
    }
    *format = (world->world_flags & PF_WorldFlag_DEEP) ? PF_PixelFormat_ARGB64 : PF_PixelFormat_ARGB32;
    return PF_Err_NONE;
}

} // namespace TamrelHost
