/*
 * Static callbacks stand in for a plug-in host and are wired into C callback tables by the
 * constructor. A plug-in reaches them through inData(), either directly or by acquiring a suite,
 * which is looked up by name and version. Most callbacks find their state through gCurrent;
 * parameter checkout and checkin use the effect_ref they are given instead. Each call reads the
 * failure switches and tables of the host and records what happened in its public counters. A test
 * therefore makes the host first, sets parameters and switches, runs the code, then reads the
 * counters.
 */
#include "support/FakeHost.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace TamrelTest {

namespace {
// Set by the latest constructor. Destroying that host leaves none current, even if an earlier one
// still lives.
FakeHost* gCurrent = nullptr;
std::recursive_mutex gMutex;   // callbacks may come from several threads
} // namespace

struct FakeHostCallbacks {
    // Needs a living FakeHost: the pointer is dereferenced unchecked.
    static FakeHost& host() { return *gCurrent; }

    // Basic suite.
    static SPErr AcquireSuite(const char* name, A_long version, const void** suite);
    static SPErr ReleaseSuite(const char* name, A_long version);

    // Utility callbacks and handle suite.
    static PF_Handle NewHandle(A_u_long size)
    {
        std::lock_guard<std::recursive_mutex> lock(gMutex);
        if (host().failNewHandle)
            return nullptr;
        void** handle = static_cast<void**>(std::malloc(sizeof(void*)));
        *handle = std::malloc(size ? size : 1);
        ++host().liveHandles;
        ++host().handlesMade;
        return handle;
    }
    static void* LockHandle(PF_Handle handle) { return handle ? *handle : nullptr; }
    static void UnlockHandle(PF_Handle) {}
    // A null handle is ignored and leaves liveHandles as it was, so that counter stays equal to
    // handles made minus handles disposed.
    static void DisposeHandle(PF_Handle handle)
    {
        std::lock_guard<std::recursive_mutex> lock(gMutex);
        if (!handle)
            return;
        std::free(*handle);
        std::free(handle);
        --host().liveHandles;
    }
    static A_u_long HandleSize(PF_Handle) { return 0; }
    static PF_Err ResizeHandle(A_u_long, PF_Handle*) { return PF_Err_OUT_OF_MEMORY; }
    static PF_Err PixelData8(PF_EffectWorld* world, void*, PF_Pixel8** pixels)
    {
        if (!world || !pixels)
            return PF_Err_BAD_CALLBACK_PARAM;
        *pixels = reinterpret_cast<PF_Pixel8*>(world->data);
        return PF_Err_NONE;
    }
    static PF_Err PixelData16(PF_EffectWorld* world, void*, PF_Pixel16** pixels)
    {
        if (!world || !pixels)
            return PF_Err_BAD_CALLBACK_PARAM;
        *pixels = reinterpret_cast<PF_Pixel16*>(world->data);
        return PF_Err_NONE;
    }
    // The bound includes the terminating zero, so `out` must have room for PF_MAX_EFFECT_MSG_LEN +
    // 1 characters. Longer text is cut, but the returned length is that of the uncut text, as
    // vsnprintf reports it.
    static int Sprintf(A_char* out, const A_char* format, ...)
    {
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(out, PF_MAX_EFFECT_MSG_LEN + 1, format, args);
        va_end(args);
        return n;
    }
    static A_char* Strcpy(A_char* out, const A_char* in) { return std::strcpy(out, in); }

    // iterateFloat: over the destination's pixels, the source pixel at the
    // same place (a zero pixel outside the source).
    static PF_Err Iterate(PF_InData*, A_long, A_long, PF_EffectWorld* src, const PF_Rect*, void* refcon,
                          PF_IteratePixelFloatFunc fn, PF_EffectWorld* dst)
    {
        if (host().iterateError != PF_Err_NONE)
            return host().iterateError;
        for (A_long y = 0; y < dst->height; ++y) {
            for (A_long x = 0; x < dst->width; ++x) {
                // Made anew for each pixel, so a function that writes to its input cannot affect
                // the next one. With a null source every input is this pixel.
                PF_PixelFloat zero = {0, 0, 0, 0};
                PF_PixelFloat* in = &zero;
                // rowbytes counts bytes, so the row offset is added to a byte pointer before x is
                // added in pixels: pixel (2, 3) lies 3 * rowbytes bytes plus 2 pixels from the
                // start.
                if (src && x < src->width && y < src->height)
                    in = reinterpret_cast<PF_PixelFloat*>(reinterpret_cast<unsigned char*>(src->data) +
                                                          static_cast<size_t>(y) * src->rowbytes) + x;
                PF_PixelFloat* out = reinterpret_cast<PF_PixelFloat*>(reinterpret_cast<unsigned char*>(dst->data) +
                                                                      static_cast<size_t>(y) * dst->rowbytes) + x;
                const PF_Err err = fn(refcon, x, y, in, out);
                if (err)
                    return err;
            }
        }
        return PF_Err_NONE;
    }

    // Formats are keyed by the address of the world structure, so a copy of a registered world
    // reports the default again.
    static PF_Err GetPixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format)
    {
        auto found = host().worldFormats.find(world);
        *format = found == host().worldFormats.end() ? PF_PixelFormat_ARGB32 : found->second;
        return PF_Err_NONE;
    }

    static PF_Err UpdateParamUI(PF_ProgPtr, PF_ParamIndex index, const PF_ParamDef*)
    {
        host().updatedUI.push_back(index);
        return PF_Err_NONE;
    }

    // Parameters.
    static PF_Err CheckoutParam(PF_ProgPtr ref, PF_ParamIndex index, A_long, A_long, A_u_long, PF_ParamDef* param)
    {
        std::lock_guard<std::recursive_mutex> lock(gMutex);
        // The constructor stores the host's own address in effect_ref, so this reaches the host
        // whose inData() was used, even when another one is current.
        FakeHost& h = *reinterpret_cast<FakeHost*>(ref);
        // Recorded before the checks, so checkedOut lists failed attempts too. A configured error
        // comes before the range check and so also works for an index outside the table.
        h.checkedOut.push_back(index);
        auto error = h.checkoutErrors.find(index);
        if (error != h.checkoutErrors.end())
            return error->second;
        if (index < 0 || static_cast<size_t>(index) >= h.mParams.size())
            return PF_Err_INVALID_INDEX;
        *param = h.mParams[static_cast<size_t>(index)];
        return PF_Err_NONE;
    }
    // The definition carries no index, so it is searched for by id and type. If several entries
    // match, the last one wins; if none does, -1 is recorded, and checkinErrors can hold an error
    // for -1 as well.
    static PF_Err CheckinParam(PF_ProgPtr ref, PF_ParamDef* param)
    {
        std::lock_guard<std::recursive_mutex> lock(gMutex);
        FakeHost& h = *reinterpret_cast<FakeHost*>(ref);
        // The index is found by the identifier of the definition.
        int index = -1;
        for (size_t i = 0; i < h.mParams.size(); ++i)
            if (h.mParams[i].uu.id == param->uu.id && h.mParams[i].param_type == param->param_type)
                index = static_cast<int>(i);
        h.checkedIn.push_back(index);
        auto error = h.checkinErrors.find(index);
        return error == h.checkinErrors.end() ? PF_Err_NONE : error->second;
    }

    // GP suites.
    static A_Err Nothing0(PF_ProgPtr, GP_LayerH*) { return 0; }
    // The host's address serves as a non-null effect reference; the stream callbacks here ignore
    // it.
    static A_Err NewEffect(GP_PluginID, PF_ProgPtr, GP_EffectRefH* effect)
    {
        *effect = reinterpret_cast<GP_EffectRefH>(&host());
        return 0;
    }
    static A_Err ToCompTime(PF_ProgPtr, A_long, A_u_long, A_Time*) { return 0; }
    static A_Err Camera(PF_ProgPtr, const A_Time*, GP_LayerH*) { return 0; }
    static A_Err CameraMatrix(PF_ProgPtr, const A_Time*, A_Matrix4*, A_FpLong*, A_short*, A_short*) { return 0; }
    static A_Err ParentComp(GP_LayerH, GP_CompH*) { return 0; }
    static A_Err ItemDimensions(GP_ItemH, A_long*, A_long*) { return 0; }

    // A stream reference is the parameter index plus one, so that index 0 does not become a null
    // reference. Index 3 is handed out as 4, and StreamIndex turns it back into 3.
    static A_Err NewStream(GP_PluginID, GP_EffectRefH, PF_ParamIndex index, GP_StreamRefH* stream)
    {
        if (host().failStreams)
            return 1;
        *stream = reinterpret_cast<GP_StreamRefH>(static_cast<intptr_t>(index) + 1);
        return 0;
    }
    // A null stream raises both counters and still reports success, so a test has to look at
    // nullStreamsDisposed to notice it.
    static A_Err DisposeStream(GP_StreamRefH stream)
    {
        if (!stream)
            ++host().nullStreamsDisposed;
        ++host().streamsDisposed;
        return 0;
    }
    static int StreamIndex(GP_StreamRefH stream) { return static_cast<int>(reinterpret_cast<intptr_t>(stream)) - 1; }
    // Failed reads are counted too. An index never seen before is entered in `hidden` as false by
    // the lookup.
    static A_Err GetFlags(GP_StreamRefH stream, GP_DynStreamFlags* flags)
    {
        ++host().flagReads;
        if (host().failStreamFlags)
            return 1;   // writes nothing
        *flags = host().hidden[StreamIndex(stream)] ? GP_DynStreamFlag_HIDDEN : 0;
        return 0;
    }
    // Every request for the HIDDEN flag is logged, even one that repeats the present state, so
    // flagChanges shows redundant calls. Other flags are accepted without a trace.
    static A_Err SetFlag(GP_StreamRefH stream, GP_DynStreamFlags flag, A_Boolean, A_Boolean set)
    {
        if (flag == GP_DynStreamFlag_HIDDEN) {
            host().hidden[StreamIndex(stream)] = set != 0;
            host().flagChanges.emplace_back(StreamIndex(stream), set != 0);
        }
        return 0;
    }

    // Smart render.
    static PF_Err CheckoutLayer(PF_ProgPtr, PF_ParamIndex, A_long, const PF_RenderRequest* request, A_long, A_long,
                                A_u_long, PF_CheckoutResult* result)
    {
        ++host().smartCheckouts;
        host().lastRequest = *request;
        if (host().checkoutLayerError)
            return host().checkoutLayerError;
        *result = host().checkoutLayerResult;
        return PF_Err_NONE;
    }
    static PF_Err CheckoutPixels(PF_ProgPtr, A_long, PF_EffectWorld** pixels)
    {
        ++host().smartCheckouts;
        if (host().checkoutPixelsError)
            return host().checkoutPixelsError;
        *pixels = host().smartInput;
        return PF_Err_NONE;
    }
    static PF_Err CheckinPixels(PF_ProgPtr, A_long) { return PF_Err_NONE; }
    static PF_Err CheckoutOutput(PF_ProgPtr, PF_EffectWorld** output)
    {
        ++host().smartCheckouts;
        if (host().checkoutOutputError)
            return host().checkoutOutputError;
        *output = host().smartOutput;
        return PF_Err_NONE;
    }
};

namespace {

// These tables are filled by position, so the order must follow the members of each suite
// structure. UnlockHandle and DisposeHandle have the same signature: swapping them would compile
// and free memory on unlock.
PF_HandleSuite1 kHandleSuite = {FakeHostCallbacks::NewHandle, FakeHostCallbacks::LockHandle,
                                FakeHostCallbacks::UnlockHandle, FakeHostCallbacks::DisposeHandle,
                                FakeHostCallbacks::HandleSize, FakeHostCallbacks::ResizeHandle};
PF_iterateFloatSuite1 kIterateSuite = {FakeHostCallbacks::Iterate};
PF_WorldSuite2 kWorldSuite = {FakeHostCallbacks::GetPixelFormat};
PF_ParamUtilsSuite3 kParamUtilsSuite = {FakeHostCallbacks::UpdateParamUI};
GP_PFInterfaceSuite1 kPFInterfaceSuite = {FakeHostCallbacks::Nothing0, FakeHostCallbacks::NewEffect,
                                            FakeHostCallbacks::ToCompTime, FakeHostCallbacks::Camera,
                                            FakeHostCallbacks::CameraMatrix};
GP_LayerSuite5 kLayerSuite = {FakeHostCallbacks::ParentComp};
GP_ItemSuite6 kItemSuite = {FakeHostCallbacks::ItemDimensions};
GP_StreamSuite2 kStreamSuite = {FakeHostCallbacks::NewStream, FakeHostCallbacks::DisposeStream};
GP_DynamicStreamSuite2 kDynamicStreamSuite = {FakeHostCallbacks::GetFlags, FakeHostCallbacks::SetFlag};
// Empty until a FakeHost is constructed, which copies its utility callbacks' ANSI table here.
PF_ANSICallbacksSuite1 kAnsiSuite = {};

struct SuiteEntry {
    const char* name;
    A_long version;
    const void* suite;
};

// What AcquireSuite can hand out; name and version must both match exactly.
const SuiteEntry kSuites[] = {
    {kPFHandleSuite, kPFHandleSuiteVersion1, &kHandleSuite},
    {kPFIterateFloatSuite, kPFIterateFloatSuiteVersion1, &kIterateSuite},
    {kPFWorldSuite, kPFWorldSuiteVersion2, &kWorldSuite},
    {kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3, &kParamUtilsSuite},
    {kGPPFInterfaceSuite, kGPPFInterfaceSuiteVersion1, &kPFInterfaceSuite},
    {kGPLayerSuite, kGPLayerSuiteVersion5, &kLayerSuite},
    {kGPItemSuite, kGPItemSuiteVersion6, &kItemSuite},
    {kGPStreamSuite, kGPStreamSuiteVersion2, &kStreamSuite},
    {kGPDynamicStreamSuite, kGPDynamicStreamSuiteVersion2, &kDynamicStreamSuite},
    {kPFANSISuite, kPFANSISuiteVersion1, &kAnsiSuite},
};

} // namespace

// The result is nulled first, so a failed call leaves no stale pointer. missingSuites goes by name
// and hides every version of that suite. Only successful calls are counted and logged.
SPErr FakeHostCallbacks::AcquireSuite(const char* name, A_long version, const void** suite)
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    *suite = nullptr;
    if (host().missingSuites.count(name))
        return kSPSuiteNotFoundError_Code;
    for (const SuiteEntry& entry : kSuites) {
        if (std::strcmp(entry.name, name) == 0 && entry.version == version) {
            *suite = entry.suite;
            ++host().suitesHeld[name];
            host().suitesAcquired.push_back(name);
            return 0;
        }
    }
    return kSPSuiteNotFoundError_Code;
}

// The version is ignored because suitesHeld counts by name. A release without an acquire takes the
// count to -1, which allSuitesReleased() also reports as unbalanced.
SPErr FakeHostCallbacks::ReleaseSuite(const char* name, A_long)
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    --host().suitesHeld[name];
    return 0;
}

FakeHost::FakeHost()
{
    // Zeroing the C structures leaves each callback that is not assigned below as a null pointer.
    std::memset(&mInData, 0, sizeof(mInData));
    std::memset(&mOutData, 0, sizeof(mOutData));
    std::memset(&mUtils, 0, sizeof(mUtils));
    std::memset(&mBasic, 0, sizeof(mBasic));
    mBasic.AcquireSuite = FakeHostCallbacks::AcquireSuite;
    mBasic.ReleaseSuite = FakeHostCallbacks::ReleaseSuite;
    mUtils.host_new_handle = FakeHostCallbacks::NewHandle;
    mUtils.host_lock_handle = FakeHostCallbacks::LockHandle;
    mUtils.host_unlock_handle = FakeHostCallbacks::UnlockHandle;
    mUtils.host_dispose_handle = FakeHostCallbacks::DisposeHandle;
    mUtils.get_pixel_data8 = FakeHostCallbacks::PixelData8;
    mUtils.get_pixel_data16 = FakeHostCallbacks::PixelData16;
    mUtils.ansi.sprintf = FakeHostCallbacks::Sprintf;
    mUtils.ansi.strcpy = FakeHostCallbacks::Strcpy;
    // Has to follow the two assignments above: it is a copy, so the suite would otherwise lack
    // sprintf and strcpy.
    kAnsiSuite = mUtils.ansi;
    mInData.inter.checkout_param = FakeHostCallbacks::CheckoutParam;
    mInData.inter.checkin_param = FakeHostCallbacks::CheckinParam;
    mInData.utils = &mUtils;
    mInData.effect_ref = reinterpret_cast<PF_ProgPtr>(this);
    mInData.pica_basicP = &mBasic;
    mInData.current_time = 0;
    mInData.time_step = 1;
    mInData.time_scale = 30;
    mInData.downsample_x = PF_RationalScale{1, 1};
    mInData.downsample_y = PF_RationalScale{1, 1};

    std::memset(&mPreRenderCallbacks, 0, sizeof(mPreRenderCallbacks));
    mPreRenderCallbacks.checkout_layer = FakeHostCallbacks::CheckoutLayer;
    std::memset(&mSmartCallbacks, 0, sizeof(mSmartCallbacks));
    mSmartCallbacks.checkout_layer_pixels = FakeHostCallbacks::CheckoutPixels;
    mSmartCallbacks.checkin_layer_pixels = FakeHostCallbacks::CheckinPixels;
    mSmartCallbacks.checkout_output = FakeHostCallbacks::CheckoutOutput;
    std::memset(&mSmartInput, 0, sizeof(mSmartInput));

    // Gives the table an empty input layer, so index 0 can be checked out before a test sets any
    // parameters.
    setParams({LayerParam(nullptr)});
    // Done last, so callbacks that go through gCurrent find a fully wired host.
    gCurrent = this;
}

FakeHost::~FakeHost()
{
    if (gCurrent == this)
        gCurrent = nullptr;
}

FakeHost* FakeHost::current()
{
    return gCurrent;
}

// An id of 0 after the first entry means "not numbered" and becomes the index, which lets
// CheckinParam tell entries apart: ids 0, 0, 7 become 0, 1, 7. Pointer arrays from earlier
// params() calls must not be used afterwards.
void FakeHost::setParams(const std::vector<PF_ParamDef>& params)
{
    mParams = params;
    for (size_t i = 0; i < mParams.size(); ++i)
        if (mParams[i].uu.id == 0 && i > 0)
            mParams[i].uu.id = static_cast<A_long>(i);
    mParamPointers.clear();
}

// Rebuilt on each call, which invalidates the array returned before. The pointers lead to the
// table itself, so later edits through param() are visible in it.
PF_ParamDef** FakeHost::params()
{
    mParamPointers.clear();
    for (PF_ParamDef& def : mParams)
        mParamPointers.push_back(&def);
    return mParamPointers.data();
}

// Replaces the whole first definition with one holding a copy of the world structure. The pixels
// stay shared through its data pointer, but later changes to the fields of `world` are not seen.
void FakeHost::setInputLayer(PF_LayerDef* world)
{
    if (mParams.empty())
        mParams.push_back(LayerParam(world));
    else
        mParams[0] = LayerParam(world);
}

// Returns the same member each time, so a second call redirects the first result. `input` and
// `output` stay the caller's and must outlive its use.
PF_PreRenderExtra* FakeHost::preRenderExtra(PF_PreRenderInput* input, PF_PreRenderOutput* output)
{
    mPreRenderExtra.input = input;
    mPreRenderExtra.output = output;
    mPreRenderExtra.cb = &mPreRenderCallbacks;
    return &mPreRenderExtra;
}

PF_SmartRenderExtra* FakeHost::smartRenderExtra()
{
    mSmartExtra.input = &mSmartInput;
    mSmartExtra.cb = &mSmartCallbacks;
    return &mSmartExtra;
}

// Names stay in the map with a count of 0 after release, so the values are tested rather than
// whether the map is empty.
bool FakeHost::allSuitesReleased() const
{
    for (const auto& entry : suitesHeld)
        if (entry.second != 0)
            return false;
    return true;
}

namespace {
// Clears the whole definition, including the value union and the id; the zero id is what makes
// setParams number it.
PF_ParamDef Blank(PF_ParamType type)
{
    PF_ParamDef def;
    std::memset(&def, 0, sizeof(def));
    def.param_type = type;
    return def;
}
} // namespace

// With a null world the layer stays zero-filled, so its data pointer is null.
PF_ParamDef LayerParam(PF_LayerDef* world)
{
    PF_ParamDef def = Blank(PF_Param_LAYER);
    if (world)
        def.u.ld = *world;
    return def;
}

// The value is not checked against the fixed three choices, so a test can pass one outside them.
PF_ParamDef PopupParam(int value)
{
    PF_ParamDef def = Blank(PF_Param_POPUP);
    def.u.pd.value = value;
    def.u.pd.num_choices = 3;
    return def;
}

PF_ParamDef CheckboxParam(int value)
{
    PF_ParamDef def = Blank(PF_Param_CHECKBOX);
    def.u.bd.value = value;
    return def;
}

PF_ParamDef ColorParam(unsigned char alpha, unsigned char red, unsigned char green, unsigned char blue)
{
    PF_ParamDef def = Blank(PF_Param_COLOR);
    def.u.cd.value = PF_Pixel{alpha, red, green, blue};
    return def;
}

// Coordinates are stored as given, already in PF_Fixed, whereas Point3DParam takes doubles.
PF_ParamDef PointParam(PF_Fixed x, PF_Fixed y)
{
    PF_ParamDef def = Blank(PF_Param_POINT);
    def.u.td.x_value = x;
    def.u.td.y_value = y;
    return def;
}

PF_ParamDef Point3DParam(double x, double y, double z)
{
    PF_ParamDef def = Blank(PF_Param_POINT_3D);
    def.u.point3d_d.x_value = x;
    def.u.point3d_d.y_value = y;
    def.u.point3d_d.z_value = z;
    return def;
}

PF_ParamDef AngleParam(PF_Fixed degrees)
{
    PF_ParamDef def = Blank(PF_Param_ANGLE);
    def.u.ad.value = degrees;
    return def;
}

PF_ParamDef SliderParam(int value)
{
    PF_ParamDef def = Blank(PF_Param_SLIDER);
    def.u.sd.value = value;
    return def;
}

PF_ParamDef FixSliderParam(PF_Fixed value)
{
    PF_ParamDef def = Blank(PF_Param_FIX_SLIDER);
    def.u.fd.value = value;
    return def;
}

PF_ParamDef FloatSliderParam(double value)
{
    PF_ParamDef def = Blank(PF_Param_FLOAT_SLIDER);
    def.u.fs_d.value = value;
    return def;
}

} // namespace TamrelTest
