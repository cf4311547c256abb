#pragma once

#include <cstdint>

#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// What one deliverable tells the host about itself: a small record per
// plug-in, filled in its entry source.
struct PluginDescription {
    const char* displayName = "";
    int majorVersion = 1;
    int minorVersion = 0;
    A_u_long myVersion = 0x80001;
    A_long outFlags = 0;
    bool orOutFlags = false;               // OR into the host's value instead of assigning
    A_long outFlags2 = 0;
    uint32_t commands = 0;                 // bit n set: command n is handled
    const char* registrationName = nullptr; // registered through the utility suite at set-up
};

// The host's version packing: major << 19 | minor << 15 | bug << 11 | stage << 9 | build.
constexpr A_u_long PackVersion(int major, int minor, int bug = 0, int stage = 0, int build = 1)
{
    return (A_u_long(major) << 19) | (A_u_long(minor) << 15) | (A_u_long(bug) << 11) | (A_u_long(stage) << 9) |
           A_u_long(build);
}

constexpr uint32_t CommandBit(PF_Cmd cmd) { return uint32_t(1) << cmd; }

// The commands every deliverable handles, plus the classic or smart render.
constexpr uint32_t kClassicCommands = CommandBit(PF_Cmd_ABOUT) | CommandBit(PF_Cmd_GLOBAL_SETUP) |
                                      CommandBit(PF_Cmd_GLOBAL_SETDOWN) | CommandBit(PF_Cmd_PARAMS_SETUP) |
                                      CommandBit(PF_Cmd_RENDER);
constexpr uint32_t kSmartCommands = CommandBit(PF_Cmd_ABOUT) | CommandBit(PF_Cmd_GLOBAL_SETUP) |
                                    CommandBit(PF_Cmd_GLOBAL_SETDOWN) | CommandBit(PF_Cmd_PARAMS_SETUP) |
                                    CommandBit(PF_Cmd_SMART_PRE_RENDER) | CommandBit(PF_Cmd_SMART_RENDER);
constexpr uint32_t kShowHideCommands = CommandBit(PF_Cmd_USER_CHANGED_PARAM) | CommandBit(PF_Cmd_UPDATE_PARAMS_UI);

typedef PF_Err (*PF_CommandHandler)(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*);
typedef PF_Err (*PF_ExtraCommandHandler)(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void* extra);

// The deliverable's own parts that the frame calls.
struct PluginHandlers {
    PF_CommandHandler paramsSetup = nullptr;
    PF_CommandHandler render = nullptr;              // command 11
    PF_ExtraCommandHandler smartPreRender = nullptr;  // command 23
    PF_ExtraCommandHandler smartRender = nullptr;     // command 24
    PF_ExtraCommandHandler userChangedParam = nullptr; // command 13
    PF_ExtraCommandHandler updateParamsUI = nullptr;   // command 14
    PF_ExtraCommandHandler event = nullptr;            // command 15
    void (*createRenderer)() = nullptr;   // makes the singleton when there is none
    void (*deleteRenderer)() = nullptr;   // deletes the singleton (data context current)
    void (*afterRendererDeleted)() = nullptr; // caches to empty at set-down
    bool disposeHandlesAtSetdown = false;  // dispose the host's sequence and global data
};

// A description record in one expression; the version is packed from
// major and minor with bug level 0, stage 0 and build 1.
inline PluginDescription MakeDescription(const char* displayName, int major, int minor, A_long outFlags,
                                         A_long outFlags2, uint32_t commands, bool orOutFlags = false,
                                         const char* registrationName = nullptr)
{
    PluginDescription d;
    d.displayName = displayName;
    d.majorVersion = major;
    d.minorVersion = minor;
    d.myVersion = PackVersion(major, minor);
    d.outFlags = outFlags;
    d.orOutFlags = orOutFlags;
    d.outFlags2 = outFlags2;
    d.commands = commands;
    d.registrationName = registrationName;
    return d;
}

// Handlers whose renderer singleton is `Instance` (a pointer of the entry
// source, made by its static initialiser): set-up re-makes it after a
// set-down, set-down deletes it.
template <typename T, T*& Instance>
PluginHandlers SingletonHandlers()
{
    PluginHandlers h;
    h.createRenderer = [] {
        if (!Instance)
            Instance = new T();
    };
    h.deleteRenderer = [] {
        delete Instance;
        Instance = nullptr;
    };
    return h;
}

// The whole body of EntryPointFunc: dispatch, About, set-up, set-down,
// parameter set-up and hand-over of the other commands. Nothing thrown
// below it crosses back into the host: std::bad_alloc becomes
// PF_Err_OUT_OF_MEMORY with a message the host shows, any other exception 516.
PF_Err RunPluginFrame(const PluginDescription& description, const PluginHandlers& handlers, PF_Cmd cmd,
                      PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                      void* extra);

// The id the host gave at registration (0 before, or without registration).
A_long RegisteredPluginID();

TAMREL_END_NAMESPACE

// Defines the plug-in's exported entry function around the frame, with the
// description and handlers named (objects of the effect's inner namespace).
#define TAMREL_DEFINE_ENTRY_POINT(DESCRIPTION, HANDLERS)                                                  \
    extern "C" __attribute__((visibility("default"))) PF_Err EntryPointFunc(                             \
        PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output, \
        void* extra)                                                                                      \
    {                                                                                                     \
        return ::Tamrel::TAMREL_EFFECT::RunPluginFrame(::Tamrel::TAMREL_EFFECT::DESCRIPTION,              \
                                                       ::Tamrel::TAMREL_EFFECT::HANDLERS, cmd, in_data,   \
                                                       out_data, params, output, extra);                  \
    }
