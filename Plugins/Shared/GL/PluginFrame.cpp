/*
 * Runs one host command for a plug-in, from the command number to the error code handed back.
 * RunPluginFrame filters out commands the description does not declare, then Dispatch either does
 * the work here (About, set-up, set-down) or passes it to the matching handler. Set-up makes the
 * renderer and the GL contexts that set-down later takes apart, and the two share the plug-in id
 * kept in this source.
 */
#include "GL/PluginFrame.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "GL/GLContextManager.h"
#include "GL/GLMainFrameBuffer.h"
#include "GL/SaveRestoreGLContextMac.h"
#include "Helper/OutOfMemoryReport.h"
#include "Helper/SuiteScoper.h"

TAMREL_BEGIN_NAMESPACE

namespace {

GP_PluginID mPluginID = 0;

PF_Err About(const PluginDescription& d, PF_InData* in_data, PF_OutData* out_data)
{
    // The text is composed in a local buffer as large as return_msg, so snprintf cuts a long name
    // to fit. It then goes through the host's sprintf as an argument of "%s", so a percent sign in
    // the name is not read as a format. A name "Glow" at version 1.2 gives "Glow v1.2", a carriage
    // return and "Glow".
    SuiteScoper<PF_ANSICallbacksSuite1> ansi(in_data, kPFANSISuite, kPFANSISuiteVersion1);
    char text[sizeof(out_data->return_msg)];
    std::snprintf(text, sizeof(text), "%s v%d.%d\r%s", d.displayName, d.majorVersion, d.minorVersion,
                  d.displayName);
    ansi->sprintf(out_data->return_msg, "%s", text);
    return PF_Err_NONE;
}

PF_Err GlobalSetup(const PluginDescription& d, const PluginHandlers& h, PF_InData* in_data, PF_OutData* out_data)
{
    out_data->my_version = d.myVersion;
    // With orOutFlags, bits already in out_flags survive: 0x2 there and 0x4 in the description
    // give 0x6, while plain assignment gives 0x4.
    out_data->out_flags = d.orOutFlags ? (out_data->out_flags | d.outFlags) : d.outFlags;
    out_data->out_flags2 = d.outFlags2;

    // The utility suite of the registration stays held to the end of the
    // command.
    std::unique_ptr<SuiteScoper<GP_UtilitySuite6>> utility;
    if (d.registrationName) {
        utility.reset(new SuiteScoper<GP_UtilitySuite6>(in_data, kGPUtilitySuite, kGPUtilitySuiteVersion6));
        (*utility)->GP_RegisterWithGP(nullptr, d.registrationName, &mPluginID);
    }

    // A set-down followed by a new set-up in one load gets a fresh renderer.
    if (h.createRenderer)
        h.createRenderer();

    SaveRestoreGLContextMac saver;
    GLContextManager::setupContextManager();
    saver.restore();
    return PF_Err_NONE;
}

PF_Err GlobalSetdown(const PluginHandlers& h, PF_InData* in_data, PF_OutData* out_data)
{
    {
        SaveRestoreGLContextMac saver;
        // Render contexts first, each freeing its own framebuffers and
        // vertex arrays while it is current.
        GLContextManager::releaseRenderContexts();
        // The frame buffer and the renderer go while the shared data context is current, so this
        // must come before releaseContextManager.
        if (GLContext* data = GLContextManager::getSharedDataContext()) {
            data->makeContextCurrent();
            GLMainFrameBuffer::mainFrameBuffer()->destory();
            if (h.deleteRenderer)
                h.deleteRenderer();
            // Runs only after the renderer is gone, and only on this branch, where a data context
            // existed.
            if (h.afterRendererDeleted)
                h.afterRendererDeleted();
        } else if (h.deleteRenderer) {
            // Never set up: there are no GL objects to free, only the object.
            h.deleteRenderer();
        }
        GLContextManager::releaseContextManager();
        saver.restore();
    }
    // Needs both the plug-in's consent and a host that supplies the callback; otherwise the
    // handles are left alone.
    if (h.disposeHandlesAtSetdown && in_data->utils && in_data->utils->host_dispose_handle) {
        if (in_data->sequence_data) {
            in_data->utils->host_dispose_handle(in_data->sequence_data);
            out_data->sequence_data = nullptr;
        }
        if (in_data->global_data)
            in_data->utils->host_dispose_handle(in_data->global_data);
    }
    return PF_Err_NONE;
}

PF_Err Dispatch(const PluginDescription& d, const PluginHandlers& h, PF_Cmd cmd, PF_InData* in_data,
                PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output, void* extra)
{
    // A declared command whose handler is null counts as success.
    switch (cmd) {
    case PF_Cmd_ABOUT:
        return About(d, in_data, out_data);
    case PF_Cmd_GLOBAL_SETUP:
        return GlobalSetup(d, h, in_data, out_data);
    case PF_Cmd_GLOBAL_SETDOWN:
        return GlobalSetdown(h, in_data, out_data);
    case PF_Cmd_PARAMS_SETUP:
        return h.paramsSetup ? h.paramsSetup(in_data, out_data, params, output) : PF_Err_NONE;
    case PF_Cmd_RENDER:
        return h.render ? h.render(in_data, out_data, params, output) : PF_Err_NONE;
    case PF_Cmd_SMART_PRE_RENDER:
        return h.smartPreRender ? h.smartPreRender(in_data, out_data, params, output, extra) : PF_Err_NONE;
    case PF_Cmd_SMART_RENDER:
        return h.smartRender ? h.smartRender(in_data, out_data, params, output, extra) : PF_Err_NONE;
    case PF_Cmd_USER_CHANGED_PARAM:
        return h.userChangedParam ? h.userChangedParam(in_data, out_data, params, output, extra) : PF_Err_NONE;
    case PF_Cmd_UPDATE_PARAMS_UI:
        return h.updateParamsUI ? h.updateParamsUI(in_data, out_data, params, output, extra) : PF_Err_NONE;
    case PF_Cmd_EVENT:
        return h.event ? h.event(in_data, out_data, params, output, extra) : PF_Err_NONE;
    default:
        return PF_Err_NONE;
    }
}

} // namespace

PF_Err RunPluginFrame(const PluginDescription& description, const PluginHandlers& handlers, PF_Cmd cmd,
                      PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                      void* extra)
{
    // The range test must come first: CommandBit shifts a 32-bit one, and a shift by a negative
    // count or by 32 and more is undefined. Render, command 11, tests bit 0x800. An undeclared
    // command succeeds here even with null records.
    if (cmd < 0 || cmd >= 32 || !(description.commands & CommandBit(cmd)))
        return PF_Err_NONE;
    if (!in_data || !out_data)
        return PF_Err_BAD_CALLBACK_PARAM;
    // By the time a catch body runs, unwinding has already destroyed the suite scopers and context
    // savers of the failed command.
    try {
        return Dispatch(description, handlers, cmd, in_data, out_data, params, output, extra);
    } catch (int) {
        // The thrown number is dropped, so each integer reaches the host as the same error.
        return PF_Err_BAD_CALLBACK_PARAM;
    } catch (const std::bad_alloc&) {
        // At any command, not only in a render: 516 would tell the host a
        // parameter was wrong.
        return ReportOutOfMemory(out_data, kOutOfMemoryText);
    } catch (...) {
        return PF_Err_BAD_CALLBACK_PARAM;
    }
}

A_long RegisteredPluginID()
{
    return mPluginID;
}

TAMREL_END_NAMESPACE
