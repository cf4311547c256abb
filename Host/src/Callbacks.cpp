// The C callbacks of PF_InData: interaction callbacks, utility callbacks and
// the ANSI callbacks (also the "PF ANSI Suite").
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "HostInternals.h"
#include "TamrelHost/EffectInstance.h"
#include "TamrelHost/World.h"

namespace TamrelHost {
namespace detail {

namespace {

// return_msg holds 256 bytes; plug-ins format into it and into name-sized
// buffers, so the host never writes more than this through sprintf.
constexpr size_t kSprintfLimit = PF_MAX_EFFECT_MSG_LEN + 1;
// strcpy serves parameter names (32 bytes).
constexpr size_t kStrcpyLimit = PF_MAX_EFFECT_PARAM_NAME_LEN + 1;

// Turns the opaque reference a plug-in passes back into its instance. The callbacks below take
// null as a bad reference and answer PF_Err_BAD_CALLBACK_PARAM.
EffectInstance* instanceOf(PF_ProgPtr ref)
{
    return EffectInstance::fromEffectRef(ref);
}

PF_Err checkoutParam(PF_ProgPtr ref, PF_ParamIndex index, A_long time, A_long step, A_u_long scale, PF_ParamDef* param)
{
    EffectInstance* instance = instanceOf(ref);
    return instance ? instance->checkoutParam(index, time, step, scale, param) : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err checkinParam(PF_ProgPtr ref, PF_ParamDef* param)
{
    EffectInstance* instance = instanceOf(ref);
    return instance ? instance->checkinParam(param) : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err addParam(PF_ProgPtr ref, PF_ParamIndex index, PF_ParamDef* def)
{
    EffectInstance* instance = instanceOf(ref);
    return instance ? instance->addParam(index, def) : PF_Err_BAD_CALLBACK_PARAM;
}

// PF_Err_NONE tells the plug-in to carry on, so with a good reference the host never asks for a
// render to be cancelled.
PF_Err abortCallback(PF_ProgPtr ref)
{
    return instanceOf(ref) ? PF_Err_NONE : PF_Err_BAD_CALLBACK_PARAM;
}

// The two progress numbers are ignored; as with abort, only the reference decides the answer.
PF_Err progressCallback(PF_ProgPtr ref, A_long, A_long)
{
    return instanceOf(ref) ? PF_Err_NONE : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err registerUI(PF_ProgPtr ref, PF_CustomUIInfo* info)
{
    EffectInstance* instance = instanceOf(ref);
    return instance ? instance->registerUI(info) : PF_Err_BAD_CALLBACK_PARAM;
}

// Formats within a fixed bound, since a bare pointer does not tell the buffer's size. Unlike C's
// sprintf it returns the length stored, not the length wanted, so a plug-in that advances by the
// result lands on the terminator.
int boundedSprintf(A_char* buffer, const A_char* format, ...)
{
    if (!buffer || !format)
        return -1;
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length of the whole text even when it cuts it, which is how the next
    // test notices. With a limit of 256, a 300-character text returns 300, stores 255 and a
    // terminator, and the plug-in is told 255.
    const int length = std::vsnprintf(buffer, kSprintfLimit, format, args);
    va_end(args);
    if (length >= static_cast<int>(kSprintfLimit))
        logToCurrent("ansi.sprintf cut " + std::to_string(length) + " characters to "
                     + std::to_string(kSprintfLimit - 1));
    // A negative length is a formatting error and is passed on unchanged.
    return length < 0 ? length : std::min(length, static_cast<int>(kSprintfLimit - 1));
}

// Copies at most kStrcpyLimit - 1 characters and always terminates them; a null source gives an
// empty string.
A_char* boundedStrcpy(A_char* destination, const A_char* source)
{
    if (!destination)
        return destination;
    if (!source) {
        destination[0] = '\0';
        return destination;
    }
    // strnlen stops at the limit, so a result equal to it means the text does not fit. With a
    // limit of 32, a 40-character name measures 32, and 31 characters plus the terminator are
    // stored.
    const size_t length = strnlen(source, kStrcpyLimit);
    // The message quotes the source, so it is built before the move, which may overwrite an
    // overlapping source.
    if (length >= kStrcpyLimit)
        logToCurrent("ansi.strcpy cut \"" + std::string(source, kStrcpyLimit - 1) + "...\" to "
                     + std::to_string(kStrcpyLimit - 1) + " characters");
    const size_t copied = std::min(length, kStrcpyLimit - 1);
    // memmove because a plug-in may shift text within one buffer, where memcpy would be undefined.
    // The count leaves out the terminator, which is written next.
    std::memmove(destination, source, copied);
    destination[copied] = '\0';
    return destination;
}

// Hands out a typed pixel pointer only for an 8-bit world; any other depth gives null and an
// error, so its rows are not walked with the wrong pixel size. Non-null `pixels` take the place of
// the world's own data, but the format checked is still the world's.
PF_Err getPixelData8(PF_EffectWorld* world, void* pixels, PF_Pixel8** result)
{
    if (!world || !result)
        return PF_Err_BAD_CALLBACK_PARAM;
    // This callback gets no effect reference, so the injected failure is looked up through the
    // current instance; without one, no failure is injected.
    if (EffectInstance* instance = currentInstance()) {
        if (instance->failures().failPixelData) {
            *result = nullptr;
            return PF_Err_BAD_CALLBACK_PARAM;
        }
    }
    PF_PixelFormat format = 0;
    // The return code can be ignored: the null world it reports has been turned away above.
    worldPixelFormat(world, &format);
    if (format != PF_PixelFormat_ARGB32) {
        *result = nullptr;
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    *result = pixels ? static_cast<PF_Pixel8*>(pixels) : world->data;
    return PF_Err_NONE;
}

// The 16-bit counterpart of getPixelData8. A float world is refused by both. The record types its
// data as 8-bit pixels, so the cast only changes the pointer's type and converts no samples.
PF_Err getPixelData16(PF_EffectWorld* world, void* pixels, PF_Pixel16** result)
{
    if (!world || !result)
        return PF_Err_BAD_CALLBACK_PARAM;
    if (EffectInstance* instance = currentInstance()) {
        if (instance->failures().failPixelData) {
            *result = nullptr;
            return PF_Err_BAD_CALLBACK_PARAM;
        }
    }
    PF_PixelFormat format = 0;
    worldPixelFormat(world, &format);
    if (format != PF_PixelFormat_ARGB64) {
        *result = nullptr;
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    *result = pixels ? static_cast<PF_Pixel16*>(pixels) : reinterpret_cast<PF_Pixel16*>(world->data);
    return PF_Err_NONE;
}

} // namespace

PF_InteractCallbacks interactCallbacks()
{
    // Value-initialised, so a member not assigned below is null rather than garbage.
    PF_InteractCallbacks callbacks{};
    callbacks.checkout_param = checkoutParam;
    callbacks.checkin_param = checkinParam;
    callbacks.add_param = addParam;
    callbacks.abort = abortCallback;
    callbacks.progress = progressCallback;
    callbacks.register_ui = registerUI;
    return callbacks;
}

// The lambdas capture nothing, so they convert to the plain function pointers the table holds, and
// each picks the overload of the std function that fits A_FpLong.
PF_ANSICallbacks ansiCallbacks()
{
    PF_ANSICallbacks ansi{};
    ansi.atan = [](A_FpLong v) { return std::atan(v); };
    ansi.atan2 = [](A_FpLong y, A_FpLong x) { return std::atan2(y, x); };
    ansi.ceil = [](A_FpLong v) { return std::ceil(v); };
    ansi.cos = [](A_FpLong v) { return std::cos(v); };
    ansi.exp = [](A_FpLong v) { return std::exp(v); };
    ansi.fabs = [](A_FpLong v) { return std::fabs(v); };
    ansi.floor = [](A_FpLong v) { return std::floor(v); };
    ansi.fmod = [](A_FpLong a, A_FpLong b) { return std::fmod(a, b); };
    ansi.hypot = [](A_FpLong a, A_FpLong b) { return std::hypot(a, b); };
    ansi.log = [](A_FpLong v) { return std::log(v); };
    ansi.log10 = [](A_FpLong v) { return std::log10(v); };
    ansi.pow = [](A_FpLong a, A_FpLong b) { return std::pow(a, b); };
    ansi.sin = [](A_FpLong v) { return std::sin(v); };
    ansi.sqrt = [](A_FpLong v) { return std::sqrt(v); };
    ansi.tan = [](A_FpLong v) { return std::tan(v); };
    // These two write into plug-in memory, so they go to the bounded versions instead of the C
    // library's.
    ansi.sprintf = boundedSprintf;
    ansi.strcpy = boundedStrcpy;
    ansi.asin = [](A_FpLong v) { return std::asin(v); };
    ansi.acos = [](A_FpLong v) { return std::acos(v); };
    return ansi;
}

PF_UtilCallbacks utilCallbacks()
{
    PF_UtilCallbacks utils{};
    utils.host_new_handle = newHandle;
    utils.host_lock_handle = lockHandle;
    utils.host_unlock_handle = unlockHandle;
    utils.host_dispose_handle = disposeHandle;
    utils.get_pixel_data8 = getPixelData8;
    utils.get_pixel_data16 = getPixelData16;
    // The table is held by value, so each call gives the plug-in its own copy of the ANSI
    // functions.
    utils.ansi = ansiCallbacks();
    return utils;
}

} // namespace detail
} // namespace TamrelHost
