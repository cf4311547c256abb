// The project-level (AEGP) suites: PF Interface, Dynamic Stream, Stream,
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

constexpr A_Err kBadHandle = PF_Err_BAD_CALLBACK_PARAM;

// ---- PF Interface ---------------------------------------------------------

A_Err getEffectLayer(PF_ProgPtr ref, AEGP_LayerH* layer)
{
    EffectInstance* instance = EffectInstance::fromEffectRef(ref);
    if (!instance || !layer)
        return kBadHandle;
    *layer = reinterpret_cast<AEGP_LayerH>(instanceAegpObject(AegpObject::Layer, instance));
    return A_Err(0);
}

A_Err getNewEffectForEffect(AEGP_PluginID, PF_ProgPtr ref, AEGP_EffectRefH* effect)
{
    EffectInstance* instance = EffectInstance::fromEffectRef(ref);
    if (!instance || !effect)
        return kBadHandle;
    *effect = reinterpret_cast<AEGP_EffectRefH>(makeAegpObject(AegpObject::Effect, instance));
    instance->counters().effects.taken++;
    instance->log("AEGP_GetNewEffectForEffect");
    return A_Err(0);
}

A_Err convertEffectToCompTime(PF_ProgPtr ref, A_long time, A_u_long scale, A_Time* compTime)
{
    if (!EffectInstance::fromEffectRef(ref) || !compTime)
        return kBadHandle;
    compTime->value = time;
    compTime->scale = scale;
    return A_Err(0);
}

A_Err getEffectCamera(PF_ProgPtr ref, const A_Time*, AEGP_LayerH* camera)
{
    EffectInstance* instance = EffectInstance::fromEffectRef(ref);
    if (!instance || !camera)
        return kBadHandle;
    *camera = instance->effectiveCamera().hasCameraLayer
                  ? reinterpret_cast<AEGP_LayerH>(instanceAegpObject(AegpObject::Camera, instance))
                  : nullptr;
    return A_Err(0);
}

A_Err getEffectCameraMatrix(PF_ProgPtr ref, const A_Time*, A_Matrix4* matrix, A_FpLong* distance,
                            A_short* planeWidth, A_short* planeHeight)
{
    EffectInstance* instance = EffectInstance::fromEffectRef(ref);
    if (!instance)
        return kBadHandle;
    const HostCamera camera = instance->effectiveCamera();
    instance->log("AEGP_GetEffectCameraMatrix");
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

A_Err getNewEffectStreamByIndex(AEGP_PluginID, AEGP_EffectRefH effect, PF_ParamIndex index, AEGP_StreamRefH* stream)
{
    AegpObject* object = findAegpObject(effect, AegpObject::Effect);
    if (!object || !stream)
        return kBadHandle;
    EffectInstance* instance = object->instance;
    if (index < 0 || index >= static_cast<int>(instance->params().size()))
        return PF_Err_INVALID_INDEX;
    *stream = reinterpret_cast<AEGP_StreamRefH>(makeAegpObject(AegpObject::Stream, instance, index));
    instance->counters().streams.taken++;
    instance->log("AEGP_GetNewEffectStreamByIndex #" + std::to_string(index));
    return A_Err(0);
}

A_Err disposeStream(AEGP_StreamRefH stream)
{
    AegpObject* object = findAegpObject(stream, AegpObject::Stream);
    if (!object)
        return kBadHandle;
    EffectInstance* instance = object->instance;
    const int index = object->index;
    disposeAegpObject(stream, AegpObject::Stream);
    instance->counters().streams.returned++;
    instance->log("AEGP_DisposeStream #" + std::to_string(index));
    return A_Err(0);
}

A_Err getDynamicStreamFlags(AEGP_StreamRefH stream, AEGP_DynStreamFlags* flags)
{
    AegpObject* object = findAegpObject(stream, AegpObject::Stream);
    if (!object || !flags || object->index >= static_cast<int>(object->instance->params().size()))
        return kBadHandle;
    *flags = object->instance->param(object->index).streamFlags;
    return A_Err(0);
}

A_Err setDynamicStreamFlag(AEGP_StreamRefH stream, AEGP_DynStreamFlags flag, A_Boolean, A_Boolean set)
{
    AegpObject* object = findAegpObject(stream, AegpObject::Stream);
    if (!object || object->index >= static_cast<int>(object->instance->params().size()))
        return kBadHandle;
    ParamRecord& param = object->instance->param(object->index);
    if (set)
        param.streamFlags |= flag;
    else
        param.streamFlags &= ~flag;
    object->instance->log("AEGP_SetDynamicStreamFlag #" + std::to_string(object->index) + " flag "
                          + std::to_string(flag) + (set ? " set" : " clear"));
    return A_Err(0);
}

A_Err disposeEffect(AEGP_EffectRefH effect)
{
    AegpObject* object = findAegpObject(effect, AegpObject::Effect);
    if (!object)
        return kBadHandle;
    EffectInstance* instance = object->instance;
    disposeAegpObject(effect, AegpObject::Effect);
    instance->counters().effects.returned++;
    instance->log("AEGP_DisposeEffect");
    return A_Err(0);
}

// ---- memory ----------------------------------------------------------------

struct MemBlock {
    void* data = nullptr;
    A_u_long size = 0;
};

std::mutex& memMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<MemBlock*>& liveMem()
{
    static std::set<MemBlock*> blocks;
    return blocks;
}

MemBlock* memBlockOf(AEGP_MemHandle handle)
{
    auto* block = reinterpret_cast<MemBlock*>(handle);
    std::lock_guard<std::mutex> lock(memMutex());
    return liveMem().count(block) ? block : nullptr;
}

A_Err newMemHandle(AEGP_PluginID, const A_char* what, A_u_long size, A_long, AEGP_MemHandle* handle)
{
    if (!handle)
        return kBadHandle;
    auto* block = new MemBlock();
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
    *handle = reinterpret_cast<AEGP_MemHandle>(block);
    if (EffectInstance* instance = currentInstance()) {
        instance->counters().memHandles.taken++;
        instance->log(std::string("AEGP_NewMemHandle ") + (what ? what : ""));
    }
    return A_Err(0);
}

A_Err freeMemHandle(AEGP_MemHandle handle)
{
    MemBlock* block = memBlockOf(handle);
    if (!block)
        return kBadHandle;
    {
        std::lock_guard<std::mutex> lock(memMutex());
        liveMem().erase(block);
    }
    std::free(block->data);
    delete block;
    if (EffectInstance* instance = currentInstance())
        instance->counters().memHandles.returned++;
    return A_Err(0);
}

A_Err lockMemHandle(AEGP_MemHandle handle, void** pointer)
{
    MemBlock* block = memBlockOf(handle);
    if (!block || !pointer)
        return kBadHandle;
    *pointer = block->data;
    return A_Err(0);
}

A_Err unlockMemHandle(AEGP_MemHandle handle)
{
    return memBlockOf(handle) ? A_Err(0) : kBadHandle;
}

A_Err getMemHandleSize(AEGP_MemHandle handle, A_u_long* size)
{
    MemBlock* block = memBlockOf(handle);
    if (!block || !size)
        return kBadHandle;
    *size = block->size;
    return A_Err(0);
}

AEGP_MemHandle textHandle(const std::string& text)
{
    AEGP_MemHandle handle = nullptr;
    if (newMemHandle(0, "script text", static_cast<A_u_long>(text.size() + 1), 0, &handle) == 0)
        std::memcpy(memBlockOf(handle)->data, text.c_str(), text.size() + 1);
    return handle;
}

// ---- utility ---------------------------------------------------------------

A_Err registerWithAEGP(AEGP_GlobalRefcon, const A_char* name, AEGP_PluginID* id)
{
    EffectInstance* instance = currentInstance();
    if (!id)
        return kBadHandle;
    *id = instance ? instance->registerWithAEGP(name ? name : "") : 0;
    return A_Err(0);
}

A_Err executeScript(AEGP_PluginID, const A_char* script, A_Boolean, AEGP_MemHandle* result, AEGP_MemHandle* error)
{
    EffectInstance* instance = currentInstance();
    if (instance)
        instance->log(std::string("AEGP_ExecuteScript ") + (script ? script : ""));
    if (result)
        *result = textHandle(instance ? instance->scriptResult() : std::string());
    if (error)
        *error = textHandle(std::string());
    return A_Err(0);
}

// ---- layer, comp, item -----------------------------------------------------

A_Err getLayerParentComp(AEGP_LayerH layer, AEGP_CompH* comp)
{
    AegpObject* object = findAegpObject(layer, AegpObject::Layer);
    if (!object || !comp)
        return kBadHandle;
    *comp = reinterpret_cast<AEGP_CompH>(instanceAegpObject(AegpObject::Comp, object->instance));
    return A_Err(0);
}

A_Err getItemFromComp(AEGP_CompH comp, AEGP_ItemH* item)
{
    AegpObject* object = findAegpObject(comp, AegpObject::Comp);
    if (!object || !item)
        return kBadHandle;
    *item = reinterpret_cast<AEGP_ItemH>(instanceAegpObject(AegpObject::Item, object->instance));
    return A_Err(0);
}

A_Err getItemDimensions(AEGP_ItemH item, A_long* width, A_long* height)
{
    AegpObject* object = findAegpObject(item, AegpObject::Item);
    if (!object)
        return kBadHandle;
    if (width)
        *width = object->instance->compWidth();
    if (height)
        *height = object->instance->compHeight();
    return A_Err(0);
}

const AEGP_PFInterfaceSuite1 kPFInterfaceSuite = {getEffectLayer, getNewEffectForEffect, convertEffectToCompTime,
                                                  getEffectCamera, getEffectCameraMatrix};
const AEGP_DynamicStreamSuite2 kDynamicStreamSuite = {getDynamicStreamFlags, setDynamicStreamFlag};
const AEGP_StreamSuite2 kStreamSuite = {getNewEffectStreamByIndex, disposeStream};
const AEGP_EffectSuite2 kEffectSuite = {disposeEffect};
const AEGP_UtilitySuite5 kUtilitySuite = {registerWithAEGP, executeScript};
const AEGP_MemorySuite1 kMemorySuite = {newMemHandle, freeMemHandle, lockMemHandle, unlockMemHandle, getMemHandleSize};
const AEGP_LayerSuite5 kLayerSuite = {getLayerParentComp};
const AEGP_ItemSuite6 kItemSuite = {getItemDimensions};
const AEGP_CompSuite11 kCompSuite = {getItemFromComp};

} // namespace

const void* findAEGPSuite(const std::string& name, int version)
{
    if (name == kAEGPPFInterfaceSuite && version == kAEGPPFInterfaceSuiteVersion1)
        return &kPFInterfaceSuite;
    if (name == kAEGPDynamicStreamSuite && version == kAEGPDynamicStreamSuiteVersion2)
        return &kDynamicStreamSuite;
    if (name == kAEGPStreamSuite && version == kAEGPStreamSuiteVersion2)
        return &kStreamSuite;
    if (name == kAEGPEffectSuite && version == kAEGPEffectSuiteVersion2)
        return &kEffectSuite;
    if (name == kAEGPUtilitySuite && (version == kAEGPUtilitySuiteVersion5 || version == kAEGPUtilitySuiteVersion6))
        return &kUtilitySuite;
    if (name == kAEGPMemorySuite && version == kAEGPMemorySuiteVersion1)
        return &kMemorySuite;
    if (name == kAEGPLayerSuite && version == kAEGPLayerSuiteVersion5)
        return &kLayerSuite;
    if (name == kAEGPItemSuite && (version == kAEGPItemSuiteVersion6 || version == kAEGPItemSuiteVersion9))
        return &kItemSuite;
    if (name == kAEGPCompSuite && version == kAEGPCompSuiteVersion11)
        return &kCompSuite;
    return nullptr;
}

} // namespace detail
} // namespace TamrelHost
