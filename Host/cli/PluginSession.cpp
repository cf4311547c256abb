/*
 * Carries one plug-in through its host commands and turns error codes into exceptions. Each set-up
 * or set-down step clears the old message, sends its command and gives the result to check; verbs
 * that send their own commands through instance() follow the same pattern. mSetUp records a set-up
 * that still needs its set-down, which is sent by setDown or, failing that, by the destructor.
 */
#include "PluginSession.h"

#include <cstring>

#include "TamrelHost/PluginLocator.h"

namespace TamrelCli {

std::string errorText(PF_Err err)
{
    const char* name = nullptr;
    switch (err) {
    case PF_Err_OUT_OF_MEMORY: name = "PF_Err_OUT_OF_MEMORY"; break;
    case PF_Err_INTERNAL_STRUCT_DAMAGED: name = "PF_Err_INTERNAL_STRUCT_DAMAGED"; break;
    case PF_Err_INVALID_INDEX: name = "PF_Err_INVALID_INDEX"; break;
    case PF_Err_UNRECOGNIZED_PARAM_TYPE: name = "PF_Err_UNRECOGNIZED_PARAM_TYPE"; break;
    case PF_Err_INVALID_CALLBACK: name = "PF_Err_INVALID_CALLBACK"; break;
    case PF_Err_BAD_CALLBACK_PARAM: name = "PF_Err_BAD_CALLBACK_PARAM"; break;
    case PF_Interrupt_CANCEL: name = "PF_Interrupt_CANCEL"; break;
    case kSPSuiteNotFoundError_Code: name = "suite not found"; break;
    // Other codes are shown as the bare number.
    default: break;
    }
    return std::to_string(err) + (name ? std::string(" (") + name + ")" : std::string());
}

PluginSession::PluginSession(const std::string& nameOrPath)
{
    mLibrary = TamrelHost::PluginLibrary::open(TamrelHost::resolvePlugin(nameOrPath));
    mInstance.reset(new TamrelHost::EffectInstance(mLibrary));
}

PluginSession::~PluginSession()
{
    // The result is dropped, since an exception thrown out of a destructor would end the program.
    if (mSetUp)
        mInstance->globalSetdown();
}

void PluginSession::check(PF_Err err, const char* command)
{
    if (!err)
        return;
    std::string message = deliverable() + ": " + command + " returned error " + errorText(err);
    PF_OutData& out = mInstance->outData();
    if (out.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE) {
        // The length is bounded because a plug-in may fill the whole buffer and leave no
        // terminator.
        std::string text(out.return_msg, strnlen(out.return_msg, sizeof(out.return_msg)));
        if (!text.empty())
            message += ": " + text;
    }
    if (mInstance->lastCommandThrew())
        message += " (an exception escaped the entry point)";
    throw PluginError(message);
}

void PluginSession::clearMessage()
{
    PF_OutData& out = mInstance->outData();
    std::memset(out.return_msg, 0, sizeof(out.return_msg));
    out.out_flags &= ~PF_OutFlag_DISPLAY_ERROR_MESSAGE;
}

void PluginSession::setUp()
{
    clearMessage();
    check(mInstance->globalSetup(), "GLOBAL_SETUP");
    // Reached only when check did not throw, so a failed set-up is not followed by a set-down.
    mSetUp = true;
}

void PluginSession::setUpParams()
{
    clearMessage();
    check(mInstance->paramsSetup(), "PARAMS_SETUP");
}

void PluginSession::setDown()
{
    if (!mSetUp)
        return;
    // Cleared before the command is sent; if check throws, the destructor does not send the
    // set-down a second time.
    mSetUp = false;
    clearMessage();
    check(mInstance->globalSetdown(), "GLOBAL_SETDOWN");
}

} // namespace TamrelCli
