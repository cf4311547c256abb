#pragma once
// One effect instance of a loaded plug-in: the host side of the command
// protocol. It owns the input and output records, the parameter list (index
// 0 is the input layer) with the user's values, the callbacks and suites the
// plug-in reaches through PF_InData, and the test knobs (failure injection,
// counters, call log, the host's own EGL context).
//
// Callbacks and suites without an effect reference (basic suite, ANSI,
// handles) reach the instance whose command is running on the calling
// thread; so one instance's commands may come from any thread, one at a time.

#include <memory>
#include <string>
#include <vector>

#include <EGL/egl.h>

#include "HostApi.h"
#include "TamrelHost/HostDiagnostics.h"
#include "TamrelHost/ParamRecord.h"
#include "TamrelHost/PluginLibrary.h"
#include "TamrelHost/World.h"

namespace TamrelHost {

class DrawbotHost;

// Time base: 600 ticks per second, frames of 20 ticks (30 per second).
constexpr A_u_long kTimeScale = 600;
constexpr A_long kTimeStep = 20;

// One PF_UpdateParamUI call.
struct UpdateParamUICall {
    int index = 0;
    PF_ParamDef def{};
};

// The host's 3D camera as GP_GetEffectCameraMatrix reports it.
struct HostCamera {
    A_Matrix4 matrix{};          // row-vector matrix, translation in row 3
    double distance = 0;         // camera to image plane, pixels
    int planeWidth = 0;
    int planeHeight = 0;
    bool hasCameraLayer = false; // GP_GetEffectCamera gives a layer
};

// The default composition camera for a comp of width x height: looking down
// +z at the comp centre from the distance a 50 mm lens on 36 mm film gives.
HostCamera defaultCamera(int compWidth, int compHeight);

class EffectInstance {
public:
    explicit EffectInstance(std::shared_ptr<PluginLibrary> library);
    ~EffectInstance();
    EffectInstance(const EffectInstance&) = delete;
    EffectInstance& operator=(const EffectInstance&) = delete;

    PluginLibrary& library() { return *mLibrary; }
    PF_InData& inData() { return mInData; }
    PF_OutData& outData() { return mOutData; }
    PF_ProgPtr effectRef() const { return mInData.effect_ref; }
    // The live instance behind an effect reference, or null.
    static EffectInstance* fromEffectRef(PF_ProgPtr ref);

    // ---- commands -------------------------------------------------------
    // Any command with the current parameter array; `output` and `extra` as
    // the command needs them. Runs with the host's EGL context current when
    // that option is on, and checks it afterwards.
    PF_Err command(PF_Cmd cmd, PF_LayerDef* output = nullptr, void* extra = nullptr);
    PF_Err about(std::string* text = nullptr);
    // Warns on stderr (and in warnings()) when my_version, out_flags or
    // out_flags2 differ from the resource description.
    PF_Err globalSetup();
    PF_Err globalSetdown();
    // Clears the parameter list to the input layer, then runs the command.
    PF_Err paramsSetup();
    PF_Err render(World& input, World& output);
    // `result` comes in as the host hands it (both rectangles empty unless
    // the caller set them); `request` defaults to the whole input.
    PF_Err smartPreRender(World& input, PF_PreRenderOutput& result, const PF_LRect* request = nullptr);
    // Uses the checkouts of the last pre-render; checkout id 0 stands for the
    // input layer when no pre-render checked it out.
    PF_Err smartRender(World& input, World& output);
    // RENDER, or SMART_PRE_RENDER and SMART_RENDER when global set-up
    // reported PF_OutFlag2_SUPPORTS_SMART_RENDER.
    PF_Err renderFrame(World& input, World& output);
    bool usesSmartRender() const;
    PF_Err userChangedParam(int index);
    PF_Err updateParamsUI();
    PF_Err event(void* extra);

    // ---- frame settings -------------------------------------------------
    void setTime(double seconds);
    void setTimeValue(A_long ticks) { mInData.current_time = ticks; }
    // Downsample 1/N in x and y.
    void setDownsample(int factor);
    // Downsample 1/X across and 1/Y down, as a host may hand a frame.
    void setDownsample(int factorX, int factorY);
    // The layer size at full resolution (in_data width and height, point
    // defaults); render sets it from the input unless set here.
    void setLayerSize(int width, int height);
    // Composition size for the GP item suite and the default camera;
    // the layer size unless set.
    void setCompSize(int width, int height);
    HostCamera camera() const { return effectiveCamera(); }
    void setCamera(const HostCamera& camera) { mCamera = camera; mCameraSet = true; }
    // The text GP_ExecuteScript hands back.
    void setScriptResult(const std::string& text) { mScriptResult = text; }

    // ---- parameters ----------------------------------------------------
    const std::vector<ParamRecord>& params() const { return mParams; }
    ParamRecord& param(int index) { return mParams.at(static_cast<size_t>(index)); }
    // By "#index", name or "Group/Name"; -1 and a message when not found.
    int findParam(const std::string& key, std::string& error) const;
    // Sets a value from the user's text (see ParamValues.h).
    bool setParam(const std::string& key, const std::string& text, std::string& error);
    void setLayer(int index, LayerChoice choice);
    bool isHidden(int index) const;
    void setHidden(int index, bool hidden);
    const std::vector<UpdateParamUICall>& updateParamUICalls() const { return mUpdateParamUICalls; }
    int registerUICalls() const { return static_cast<int>(mRegisteredUIs.size()); }
    // The records handed to register_ui, in order.
    const std::vector<PF_CustomUIInfo>& registeredUIs() const { return mRegisteredUIs; }
    // The custom-panel side: drawing suites, panel colour, call log. Build a
    // PanelEvent on it and pass its extra() to event().
    DrawbotHost& drawbot() { return *mDrawbot; }
    const std::vector<std::string>& registeredNames() const { return mRegisteredNames; }

    // ---- test knobs ----------------------------------------------------
    FailureInjection& failures() { return mFailures; }
    HostCounters& counters() { return mCounters; }
    void resetCounters() { mCounters = HostCounters(); }
    const std::vector<std::string>& callLog() const { return mCallLog; }
    void clearCallLog() { mCallLog.clear(); }
    void log(const std::string& line) { mCallLog.push_back(line); }
    const std::vector<std::string>& warnings() const { return mWarnings; }
    // Keep an EGL context of the host's own current while the plug-in runs
    // and check after each command that it is current again. Returns false
    // when no context can be made (the option stays off).
    bool keepHostContext(bool on);
    EGLContext hostContext() const { return mHostContext; }
    // Whether the last command gave the host's context back (true when the
    // option is off), and how many commands did not.
    bool hostContextKept() const { return mHostContextKept; }
    int hostContextLosses() const { return mHostContextLosses; }
    // Whether the last command let a C++ exception out of the entry point.
    bool lastCommandThrew() const { return mLastCommandThrew; }

    // ---- callback implementations (reached through the C trampolines) ---
    PF_Err checkoutParam(PF_ParamIndex index, A_long time, A_long step, A_u_long scale, PF_ParamDef* param);
    PF_Err checkinParam(PF_ParamDef* param);
    PF_Err addParam(PF_ParamIndex index, PF_ParamDef* def);
    PF_Err registerUI(PF_CustomUIInfo* info);
    PF_Err updateParamUI(PF_ParamIndex index, const PF_ParamDef* def);
    PF_Err checkoutLayer(PF_ParamIndex index, A_long checkoutId, const PF_RenderRequest* request,
                         A_long time, A_long step, A_u_long scale, PF_CheckoutResult* result);
    PF_Err checkoutLayerPixels(A_long checkoutId, PF_EffectWorld** pixels);
    PF_Err checkinLayerPixels(A_long checkoutId);
    PF_Err checkoutOutput(PF_EffectWorld** output);
    // The basic suite's acquire and release.
    SPErr acquireSuite(const char* name, A_long version, const void** suite);
    SPErr releaseSuite(const char* name, A_long version);
    A_long registerWithGP(const char* name);
    const std::string& scriptResult() const { return mScriptResult; }
    int compWidth() const;
    int compHeight() const;
    HostCamera effectiveCamera() const;
    // The world a layer parameter shows at the current command (empty when
    // no layer is chosen).
    PF_LayerDef layerWorld(int index) const;

private:
    void buildParamArray();
    void checkDescription();
    PF_Err runEntry(PF_Cmd cmd, PF_LayerDef* output, void* extra);
    void useInput(World& input);
    // The world a layer parameter shows, as a pointer the plug-in may keep
    // for the command (smart-render pixel checkout).
    PF_LayerDef* layerWorldPointer(int index);
    // The group a parameter added now falls in (-1 at the top level).
    int openGroup() const;

    std::shared_ptr<PluginLibrary> mLibrary;
    PF_InData mInData{};
    PF_OutData mOutData{};
    PF_UtilCallbacks mUtils{};
    SPBasicSuite mBasicSuite{};

    std::vector<ParamRecord> mParams;
    std::vector<PF_ParamDef> mParamValues;
    std::vector<PF_ParamDef*> mParamPointers;
    // Definitions handed out by checkout_param and not yet checked in.
    std::vector<std::pair<const PF_ParamDef*, int>> mCheckedOut;
    std::vector<UpdateParamUICall> mUpdateParamUICalls;
    std::vector<PF_CustomUIInfo> mRegisteredUIs;
    std::unique_ptr<DrawbotHost> mDrawbot;
    std::vector<std::string> mRegisteredNames;
    A_long mNextPluginId = 1000;
    std::string mScriptResult;

    World* mInput = nullptr;           // the effect's own layer during a command
    PF_LayerDef mEmptyLayer{};         // what a layer parameter without a layer shows
    World* mOutput = nullptr;          // the output world during smart render
    bool mLayerSizeSet = false;
    int mCompWidth = 0, mCompHeight = 0;
    HostCamera mCamera;
    bool mCameraSet = false;
    std::vector<std::pair<A_long, int>> mLayerCheckouts;   // checkout id -> param index
    PF_PreRenderOutput mPreRenderOutput{};
    bool mHavePreRender = false;

    FailureInjection mFailures;
    HostCounters mCounters;
    std::vector<std::string> mCallLog;
    std::vector<std::string> mWarnings;
    EGLContext mHostContext = EGL_NO_CONTEXT;
    bool mKeepHostContext = false;
    bool mHostContextKept = true;
    int mHostContextLosses = 0;
    bool mLastCommandThrew = false;
};

} // namespace TamrelHost
