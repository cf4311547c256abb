// The project-level (GP) suites: PF Interface, Dynamic Stream, Stream,
// Effect, Utility (11 and 13), Memory, Layer, Item (10 and 13), Comp.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "GpObjects.h"
#include "HostInternals.h"
#include "TamrelHost/EffectInstance.h"

namespace TamrelHost {
namespace detail {

namespace {

// Returned for a handle that is not live or is of another kind, and for a missing output pointer
// the call cannot do without.
constexpr A_Err kBadHandle = PF_Err_BAD_CALLBACK_PARAM;

// ---- PF Interface ---------------------------------------------------------

A_Err getEffectLayer(PF_ProgPtr ref, GP_LayerH* layer)
{
    // The layer is the instance's shared object, so repeated calls give the same handle and
    // nothing is counted as taken.
    EffectInstance* instance = EffectInstance::fromEffectRef(ref);
    if (!instance || !layer)
        return kBadHandle;
    *layer = reinterpret_cast<GP_LayerH>(instanceGpObject(GpObject::Layer, instance));
    return A_Err(0);
}

// Makes a new Effect object on every call and counts it as taken. disposeEffect counts the return,
// so two calls need two disposals to balance.
A_Err getNewEffectForEffect(GP_PluginID, PF_ProgPtr ref, GP_EffectRefH* effect)
{
    EffectInstance* instance = EffectInstance::fromEffectRef(ref);
    if (!instance || !effect)
        return kBadHandle;
    *effect = reinterpret_cast<GP_EffectRefH>(makeGpObject(GpObject::Effect, instance));
    instance->counters().effects.taken++;
    instance->log("GP_GetNewEffectForEffect");
    return A_Err(0);
}

// Comp time is the effect's own time passed through: time 5 at scale 24 comes out as value 5,
// scale 24. The effect reference is only checked for being live.
A_Err convertEffectToCompTime(PF_ProgPtr ref, A_long time, A_u_long scale, A_Time* compTime)
{
    if (!EffectInstance::fromEffectRef(ref) || !compTime)
        return kBadHandle;
    compTime->value = time;
    compTime->scale = scale;
    return A_Err(0);
}

// Having no camera layer is not an error: the call succeeds and hands back a null camera. The time
// argument is ignored.
A_Err getEffectCamera(PF_ProgPtr ref, const A_Time*, GP_LayerH* camera)
{
    EffectInstance* instance = EffectInstance::fromEffectRef(ref);
    if (!instance || !camera)
        return kBadHandle;
    *camera = instance->effectiveCamera().hasCameraLayer
                  ? reinterpret_cast<GP_LayerH>(instanceGpObject(GpObject::Camera, instance))
                  : nullptr;
    return A_Err(0);
}

// Each output may be null and is then skipped. The camera is copied once, so all the values
// written come from the same state, whatever time was asked for.
A_Err getEffectCameraMatrix(PF_ProgPtr ref, const A_Time*, A_Matrix4* matrix, A_FpLong* distance,
                            A_short* planeWidth, A_short* planeHeight)
{
    EffectInstance* instance = EffectInstance::fromEffectRef(ref);
    if (!instance)
        return kBadHandle;
    const HostCamera camera = instance->effectiveCamera();
    instance->log("GP_GetEffectCameraMatrix");
    if (matrix)
        *matrix = camera.matrix;
    if (distance)
        *distance = camera.distance;
    if (planeWidth)
        *planeWidth = static_cast<A_short>(camera.planeWidth);
    if (planeHeight)
        *planeHeight = static_cast<A_short>(camera.planeHeight);
    return A_Err(0);
}

// ---- streams and effects ---------------------------------------------------

A_Err getNewEffectStreamByIndex(GP_PluginID, GP_EffectRefH effect, PF_ParamIndex index, GP_StreamRefH* stream)
{
    GpObject* object = findGpObject(effect, GpObject::Effect);
    if (!object || !stream)
        return kBadHandle;
    EffectInstance* instance = object->instance;
    // With 4 parameters, indexes 0 to 3 are accepted, while -1 and 4 give PF_Err_INVALID_INDEX.
    // The flag calls below rely on this check and test only the upper bound of a stream's index.
    if (index < 0 || index >= static_cast<int>(instance->params().size()))
        return PF_Err_INVALID_INDEX;
    *stream = reinterpret_cast<GP_StreamRefH>(makeGpObject(GpObject::Stream, instance, index));
    instance->counters().streams.taken++;
    instance->log("GP_GetNewEffectStreamByIndex #" + std::to_string(index));
    return A_Err(0);
}

A_Err disposeStream(GP_StreamRefH stream)
{
    GpObject* object = findGpObject(stream, GpObject::Stream);
    if (!object)
        return kBadHandle;
    // Instance and index are copied out before the disposal, which destroys the object they are
    // read from.
    EffectInstance* instance = object->instance;
    const int index = object->index;
    disposeGpObject(stream, GpObject::Stream);
    instance->counters().streams.returned++;
    instance->log("GP_DisposeStream #" + std::to_string(index));
    return A_Err(0);
}

A_Err getDynamicStreamFlags(GP_StreamRefH stream, GP_DynStreamFlags* flags)
{
    // The index is compared with the parameter list again, so a list that has become shorter since
    // the stream was made gives an error instead of a read past its end.
    GpObject* object = findGpObject(stream, GpObject::Stream);
    if (!object || !flags || object->index >= static_cast<int>(object->instance->params().size()))
        return kBadHandle;
    *flags = object->instance->param(object->index).streamFlags;
    return A_Err(0);
}

// Treats the flag as a bit mask and leaves the other bits alone: from 5, setting 2 gives 7, and
// clearing 4 then gives 3. The first A_Boolean is ignored.
A_Err setDynamicStreamFlag(GP_StreamRefH stream, GP_DynStreamFlags flag, A_Boolean, A_Boolean set)
{
    GpObject* object = findGpObject(stream, GpObject::Stream);
    if (!object || object->index >= static_cast<int>(object->instance->params().size()))
        return kBadHandle;
    ParamRecord& param = object->instance->param(object->index);
    if (set)
        param.streamFlags |= flag;
    else
        param.streamFlags &= ~flag;
    object->instance->log("GP_SetDynamicStreamFlag #" + std::to_string(object->index) + " flag "
                          + std::to_string(flag) + (set ? " set" : " clear"));
    return A_Err(0);
}

A_Err disposeEffect(GP_EffectRefH effect)
{
    GpObject* object = findGpObject(effect, GpObject::Effect);
    if (!object)
        return kBadHandle;
    // Read before the disposal, since the object is gone afterwards and the counter still has to
    // be updated.
    EffectInstance* instance = object->instance;
    disposeGpObject(effect, GpObject::Effect);
    instance->counters().effects.returned++;
    instance->log("GP_DisposeEffect");
    return A_Err(0);
}

// ---- memory ----------------------------------------------------------------

struct MemBlock {
    // Comes from calloc and goes back through free. The handle given out is the address of this
    // record, not of the data, so the bytes are reached through lockMemHandle.
    void* data = nullptr;
    // The size asked for, which is 0 for an empty block even though one byte is allocated.
    A_u_long size = 0;
};

std::mutex& memMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The blocks given out and not yet freed. Hold memMutex while reading or changing the set.
std::set<MemBlock*>& liveMem()
{
    static std::set<MemBlock*> blocks;
    return blocks;
}

// Looks the address up without dereferencing it, so an unknown handle gives null. The lock covers
// the lookup only, not the use of the block that follows.
MemBlock* memBlockOf(GP_MemHandle handle)
{
    auto* block = reinterpret_cast<MemBlock*>(handle);
    std::lock_guard<std::mutex> lock(memMutex());
    return liveMem().count(block) ? block : nullptr;
}

// Allocates a zero-filled block, enters it in the live set and only then hands it out. The plug-in
// ID and the flags argument are ignored, and the label serves only the log.
A_Err newMemHandle(GP_PluginID, const A_char* what, A_u_long size, A_long, GP_MemHandle* handle)
{
    if (!handle)
        return kBadHandle;
    auto* block = new MemBlock();
    // calloc may return null for a size of 0, so at least one byte is requested and null can only
    // mean that memory ran out.
    block->data = std::calloc(size ? size : 1, 1);
    if (!block->data) {
        delete block;
        *handle = nullptr;
        return PF_Err_OUT_OF_MEMORY;
    }
    block->size = size;
    {
        std::lock_guard<std::mutex> lock(memMutex());
        liveMem().insert(block);
    }
    *handle = reinterpret_cast<GP_MemHandle>(block);
    // Allocation also works with no current instance; it is then neither counted nor logged.
    if (EffectInstance* instance = currentInstance()) {
        instance->counters().memHandles.taken++;
        instance->log(std::string("GP_NewMemHandle ") + (what ? what : ""));
    }
    return A_Err(0);
}

A_Err freeMemHandle(GP_MemHandle handle)
{
    MemBlock* block = memBlockOf(handle);
    if (!block)
        return kBadHandle;
    {
        // The block leaves the live set before its memory is released, so later lookups no longer
        // find it.
        std::lock_guard<std::mutex> lock(memMutex());
        liveMem().erase(block);
    }
    std::free(block->data);
    delete block;
    if (EffectInstance* instance = currentInstance())
        instance->counters().memHandles.returned++;
    return A_Err(0);
}

A_Err lockMemHandle(GP_MemHandle handle, void** pointer)
{
    MemBlock* block = memBlockOf(handle);
    if (!block || !pointer)
        return kBadHandle;
    *pointer = block->data;
    return A_Err(0);
}

// Locks are not counted, since a block's data stays at one address until it is freed. Unlocking
// therefore only checks the handle.
A_Err unlockMemHandle(GP_MemHandle handle)
{
    return memBlockOf(handle) ? A_Err(0) : kBadHandle;
}

A_Err getMemHandleSize(GP_MemHandle handle, A_u_long* size)
{
    MemBlock* block = memBlockOf(handle);
    if (!block || !size)
        return kBadHandle;
    *size = block->size;
    return A_Err(0);
}

// Copies the text into a new memory handle with its terminating null, so "ab" takes 3 bytes. It
// goes through newMemHandle, so it counts as taken until the receiver frees it. Returns null when
// the allocation fails.
GP_MemHandle textHandle(const std::string& text)
{
    GP_MemHandle handle = nullptr;
    if (newMemHandle(0, "script text", static_cast<A_u_long>(text.size() + 1), 0, &handle) == 0)
        std::memcpy(memBlockOf(handle)->data, text.c_str(), text.size() + 1);
    return handle;
}

// ---- utility ---------------------------------------------------------------

A_Err registerWithGP(GP_GlobalRefcon, const A_char* name, GP_PluginID* id)
{
    // Without a current instance the call still succeeds and gives the ID 0.
    EffectInstance* instance = currentInstance();
    if (!id)
        return kBadHandle;
    *id = instance ? instance->registerWithGP(name ? name : "") : 0;
    return A_Err(0);
}

// Runs no script: it logs the text and answers with the result set on the instance, or with empty
// text when there is no instance. Each output that is asked for gets its own memory handle, to be
// released with freeMemHandle.
A_Err executeScript(GP_PluginID, const A_char* script, A_Boolean, GP_MemHandle* result, GP_MemHandle* error)
{
    EffectInstance* instance = currentInstance();
    if (instance)
        instance->log(std::string("GP_ExecuteScript ") + (script ? script : ""));
    if (result)
        *result = textHandle(instance ? instance->scriptResult() : std::string());
    // No error is reported as an empty string in a one-byte block, not as a null handle.
    if (error)
        *error = textHandle(std::string());
    return A_Err(0);
}

// ---- layer, comp, item -----------------------------------------------------

A_Err getLayerParentComp(GP_LayerH layer, GP_CompH* comp)
{
    // First step of the walk from layer to comp to item to dimensions. Each step carries the same
    // instance along, and the final one reads the size from it.
    GpObject* object = findGpObject(layer, GpObject::Layer);
    if (!object || !comp)
        return kBadHandle;
    *comp = reinterpret_cast<GP_CompH>(instanceGpObject(GpObject::Comp, object->instance));
    return A_Err(0);
}

A_Err getItemFromComp(GP_CompH comp, GP_ItemH* item)
{
    GpObject* object = findGpObject(comp, GpObject::Comp);
    if (!object || !item)
        return kBadHandle;
    *item = reinterpret_cast<GP_ItemH>(instanceGpObject(GpObject::Item, object->instance));
    return A_Err(0);
}

A_Err getItemDimensions(GP_ItemH item, A_long* width, A_long* height)
{
    GpObject* object = findGpObject(item, GpObject::Item);
    if (!object)
        return kBadHandle;
    if (width)
        *width = object->instance->compWidth();
    if (height)
        *height = object->instance->compHeight();
    return A_Err(0);
}

// The tables are filled by position, so the functions must stay in the order of the suite struct's
// members. They are static because plug-ins keep pointers into them.
const GP_PFInterfaceSuite1 kPFInterfaceSuite = {getEffectLayer, getNewEffectForEffect, convertEffectToCompTime,
                                                  getEffectCamera, getEffectCameraMatrix};
const GP_DynamicStreamSuite2 kDynamicStreamSuite = {getDynamicStreamFlags, setDynamicStreamFlag};
const GP_StreamSuite2 kStreamSuite = {getNewEffectStreamByIndex, disposeStream};
const GP_EffectSuite2 kEffectSuite = {disposeEffect};
const GP_UtilitySuite5 kUtilitySuite = {registerWithGP, executeScript};
const GP_MemorySuite1 kMemorySuite = {newMemHandle, freeMemHandle, lockMemHandle, unlockMemHandle, getMemHandleSize};
const GP_LayerSuite5 kLayerSuite = {getLayerParentComp};
const GP_ItemSuite6 kItemSuite = {getItemDimensions};
const GP_CompSuite11 kCompSuite = {getItemFromComp};

} // namespace

// Name and version must both match exactly; a known name with another version gives null.
const void* findGPSuite(const std::string& name, int version)
{
    if (name == kGPPFInterfaceSuite && version == kGPPFInterfaceSuiteVersion1)
        return &kPFInterfaceSuite;
    if (name == kGPDynamicStreamSuite && version == kGPDynamicStreamSuiteVersion2)
        return &kDynamicStreamSuite;
    if (name == kGPStreamSuite && version == kGPStreamSuiteVersion2)
        return &kStreamSuite;
    if (name == kGPEffectSuite && version == kGPEffectSuiteVersion2)
        return &kEffectSuite;
    // Both versions are served by the same table, as are the two item versions below, so a change
    // to it reaches users of either.
    if (name == kGPUtilitySuite && (version == kGPUtilitySuiteVersion5 || version == kGPUtilitySuiteVersion6))
        return &kUtilitySuite;
    if (name == kGPMemorySuite && version == kGPMemorySuiteVersion1)
        return &kMemorySuite;
    if (name == kGPLayerSuite && version == kGPLayerSuiteVersion5)
        return &kLayerSuite;
    if (name == kGPItemSuite && (version == kGPItemSuiteVersion6 || version == kGPItemSuiteVersion9))
        return &kItemSuite;
    if (name == kGPCompSuite && version == kGPCompSuiteVersion11)
        return &kCompSuite;
    return nullptr;
}

} // namespace detail
} // namespace TamrelHost
