// The effect-level suites: ANSI, Param Utils, Handle, iterateFloat, World.
#include <algorithm>

#include "HostInternals.h"
#include "TamrelHost/EffectInstance.h"
#include "TamrelHost/World.h"

namespace TamrelHost {
namespace detail {

namespace {

// A reference that belongs to no instance is answered with an error code, which the calling effect
// can handle.
PF_Err updateParamUI(PF_ProgPtr ref, PF_ParamIndex index, const PF_ParamDef* def)
{
    EffectInstance* instance = EffectInstance::fromEffectRef(ref);
    return instance ? instance->updateParamUI(index, def) : PF_Err_BAD_CALLBACK_PARAM;
}

// The row step is in bytes and may include padding, so it is added to a char pointer before x
// counts whole pixels. With rowbytes 64, pixel (3, 2) lies 2 * 64 + 3 * 16 = 176 bytes in.
PF_PixelFloat* floatPixel(PF_EffectWorld* world, A_long x, A_long y)
{
    return reinterpret_cast<PF_PixelFloat*>(reinterpret_cast<char*>(world->data) + static_cast<long>(y) * world->rowbytes)
           + x;
}

// Null worlds and null data are ruled out before the format is asked for. iterateFloat relies on
// this test before it reads pixels as four floats.
bool isFloatWorld(const PF_EffectWorld* world)
{
    PF_PixelFormat format = 0;
    return world && world->data && worldPixelFormat(world, &format) == PF_Err_NONE
           && format == PF_PixelFormat_ARGB128;
}

// Calls `function` for each pixel of `area` (the whole source when null),
// clipped to both worlds; stops at the first error and returns it.
PF_Err iterateFloat(PF_InData* in_data, A_long, A_long, PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                    PF_IteratePixelFloatFunc function, PF_EffectWorld* dst)
{
    // Without in_data the current instance stands in; it serves just the log, so the iteration
    // also runs when there is none.
    EffectInstance* instance = in_data ? EffectInstance::fromEffectRef(in_data->effect_ref) : currentInstance();
    if (instance)
        instance->log("iterateFloat");
    if (!function || !isFloatWorld(src) || (dst && !isFloatWorld(dst)))
        return PF_Err_BAD_CALLBACK_PARAM;
    // Right and bottom are exclusive. A 100x50 source, an 80x60 destination and an area of left
    // 10, top -5, right 200, bottom 40 leave x from 10 to 79 and y from 0 to 39.
    PF_Rect bounds = {0, 0, src->width, src->height};
    if (dst) {
        bounds.right = std::min(bounds.right, dst->width);
        bounds.bottom = std::min(bounds.bottom, dst->height);
    }
    if (area) {
        bounds.left = std::max(bounds.left, area->left);
        bounds.top = std::max(bounds.top, area->top);
        bounds.right = std::min(bounds.right, area->right);
        bounds.bottom = std::min(bounds.bottom, area->bottom);
    }
    // If the clipped area is empty, the function is not called and the result is PF_Err_NONE.
    for (A_long y = bounds.top; y < bounds.bottom; ++y) {
        for (A_long x = bounds.left; x < bounds.right; ++x) {
            PF_Err err = function(refcon, x, y, floatPixel(src, x, y), dst ? floatPixel(dst, x, y) : nullptr);
            // Pixels handled before the error keep what the function wrote to them.
            if (err)
                return err;
        }
    }
    return PF_Err_NONE;
}

PF_Err getPixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format)
{
    return worldPixelFormat(world, format);
}

// Built on the first request and then kept, so the address handed out stays valid for later calls.
const PF_ANSICallbacksSuite1& ansiSuite()
{
    static const PF_ANSICallbacksSuite1 suite = ansiCallbacks();
    return suite;
}

// These tables are filled by position, so the functions must stand in the order of the suite's
// fields.
const PF_ParamUtilsSuite3 kParamUtilsSuite = {updateParamUI};
const PF_HandleSuite1 kHandleSuite = {newHandle, lockHandle, unlockHandle, disposeHandle, handleSize, resizeHandle};
const PF_iterateFloatSuite1 kIterateFloatSuite = {iterateFloat};
const PF_WorldSuite2 kWorldSuite = {getPixelFormat};

} // namespace

// Name and version must both match exactly; a newer or older version is not substituted. The
// pointers lead to static tables, so the caller has nothing to free.
const void* findPFSuite(const std::string& name, int version)
{
    if (name == kPFANSISuite && version == kPFANSISuiteVersion1)
        return &ansiSuite();
    if (name == kPFParamUtilsSuite && version == kPFParamUtilsSuiteVersion3)
        return &kParamUtilsSuite;
    if (name == kPFHandleSuite && version == kPFHandleSuiteVersion1)
        return &kHandleSuite;
    if (name == kPFIterateFloatSuite && version == kPFIterateFloatSuiteVersion1)
        return &kIterateFloatSuite;
    if (name == kPFWorldSuite && version == kPFWorldSuiteVersion2)
        return &kWorldSuite;
    return nullptr;
}

} // namespace detail
} // namespace TamrelHost
