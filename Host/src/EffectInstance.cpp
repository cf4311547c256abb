// The effect instance: records, commands and the host's own GL context.
#include "TamrelHost/EffectInstance.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "GLPlatform/EglPlatform.h"
#include "HostInternals.h"
#include "TamrelHost/DrawbotHost.h"
#include "TamrelHost/HostError.h"

namespace TamrelHost {

namespace {

std::string commandName(PF_Cmd cmd)
{
    switch (cmd) {
    case PF_Cmd_ABOUT: return "ABOUT";
    case PF_Cmd_GLOBAL_SETUP: return "GLOBAL_SETUP";
    case PF_Cmd_GLOBAL_SETDOWN: return "GLOBAL_SETDOWN";
    case PF_Cmd_PARAMS_SETUP: return "PARAMS_SETUP";
    case PF_Cmd_RENDER: return "RENDER";
    case PF_Cmd_USER_CHANGED_PARAM: return "USER_CHANGED_PARAM";
    case PF_Cmd_UPDATE_PARAMS_UI: return "UPDATE_PARAMS_UI";
    case PF_Cmd_EVENT: return "EVENT";
    case PF_Cmd_SMART_PRE_RENDER: return "SMART_PRE_RENDER";
    case PF_Cmd_SMART_RENDER: return "SMART_RENDER";
    // A command without a name here is logged as its number.
    default: return std::to_string(cmd);
    }
}

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

} // namespace

HostCamera defaultCamera(int compWidth, int compHeight)
{
    HostCamera camera;
    // A 50 mm lens on 36 mm film across the comp width.
    camera.distance = compWidth * 50.0 / 36.0;
    camera.planeWidth = compWidth;
    camera.planeHeight = compHeight;
    for (int i = 0; i < 4; ++i)
        camera.matrix.mat[i][i] = 1.0;
    // Row 3 holds the position: centred on the comp and pulled back along negative z. A 1920 x
    // 1080 comp gives (960, 540, -2666.7).
    camera.matrix.mat[3][0] = compWidth * 0.5;
    camera.matrix.mat[3][1] = compHeight * 0.5;
    camera.matrix.mat[3][2] = -camera.distance;
    return camera;
}

EffectInstance::EffectInstance(std::shared_ptr<PluginLibrary> library)
    : mLibrary(std::move(library)), mDrawbot(new DrawbotHost())
{
    if (!mLibrary)
        throw HostError("no plug-in library");
    // Comes after the library check, because a constructor that throws never runs the destructor
    // that takes this address out again.
    detail::registerInstance(this);
    // Record 0 is the input layer, so the plug-in's own parameters start at index 1 and num_params
    // starts at 1.
    mParams.push_back(makeInputLayerRecord());
    mUtils = detail::utilCallbacks();
    mBasicSuite = detail::basicSuite();
    mEmptyLayer.pix_aspect_ratio = {1, 1};

    mInData.inter = detail::interactCallbacks();
    mInData.utils = &mUtils;
    // The plug-in hands this address back in callbacks, where fromEffectRef turns it into the
    // instance again.
    mInData.effect_ref = reinterpret_cast<PF_ProgPtr>(this);
    mInData.quality = 1;
    mInData.version = (13 << 16) | 28;
    mInData.appl_id = 0x46585443;   // "FXTC"
    mInData.num_params = 1;
    mInData.current_time = 0;
    mInData.time_step = kTimeStep;
    mInData.local_time_step = kTimeStep;
    mInData.time_scale = kTimeScale;
    // Ten seconds, in the same units setTime uses for current_time.
    mInData.total_time = 10 * static_cast<A_long>(kTimeScale);
    mInData.downsample_x = {1, 1};
    mInData.downsample_y = {1, 1};
    mInData.pixel_aspect_ratio = {1, 1};
    mInData.pica_basicP = &mBasicSuite;
}

EffectInstance::~EffectInstance()
{
    // Frees what a pre-render left when no smartRender followed. Both smart-render methods clear
    // the flag after freeing, so the data is not freed twice.
    if (mHavePreRender && mPreRenderOutput.delete_pre_render_data_func && mPreRenderOutput.pre_render_data)
        mPreRenderOutput.delete_pre_render_data_func(mPreRenderOutput.pre_render_data);
    if (mHostContext != EGL_NO_CONTEXT) {
        // Released first, since EGL puts off destroying a context that is still current.
        if (TamrelPlatform::currentContext().context == mHostContext)
            TamrelPlatform::releaseCurrent();
        TamrelPlatform::destroyContext(mHostContext);
    }
    detail::forgetGpObjects(this);
    // Comes last, so the address still counts as live while the plug-in's delete function and the
    // clean-up above run.
    detail::unregisterInstance(this);
}

EffectInstance* EffectInstance::fromEffectRef(PF_ProgPtr ref)
{
    // The address is looked up before it is used as an instance, so a null, stale or foreign
    // reference gives nullptr without being dereferenced.
    return ref && detail::isLiveInstance(ref) ? reinterpret_cast<EffectInstance*>(ref) : nullptr;
}

// The context is created on the first request and outlives switching off, so switching on again
// reuses it. If creation fails, the setting stays off and the caller gets false.
bool EffectInstance::keepHostContext(bool on)
{
    if (on && mHostContext == EGL_NO_CONTEXT) {
        mHostContext = TamrelPlatform::createCoreContext(EGL_NO_CONTEXT);
        if (mHostContext == EGL_NO_CONTEXT) {
            mKeepHostContext = false;
            return false;
        }
    }
    mKeepHostContext = on;
    return true;
}

// Runs before each command, so the plug-in sees the current values and sizes. The pointers lead
// into mParamValues, which therefore gets its full size before the first one is taken. Parameters
// added while a command runs grow mParams only and leave these pointers valid.
void EffectInstance::buildParamArray()
{
    mInData.num_params = static_cast<A_long>(mParams.size());
    mParamValues.assign(mParams.size(), PF_ParamDef{});
    mParamPointers.assign(mParams.size(), nullptr);
    for (size_t i = 0; i < mParams.size(); ++i) {
        const ParamRecord& record = mParams[i];
        PF_ParamDef value = resolvedValue(record, mInData.width, mInData.height, mInData.downsample_x,
                                            mInData.downsample_y);
        // The input layer comes with the command; other layers are checked out.
        if (value.param_type == PF_Param_LAYER) {
            // Taking over a whole layer world would overwrite the default the plug-in declared, so
            // that field is saved and put back.
            const A_long dephault = record.def.u.ld.dephault;
            value.u.ld = i == 0 ? layerWorld(0) : mEmptyLayer;
            value.u.ld.dephault = dephault;
        }
        mParamValues[i] = value;
        mParamPointers[i] = &mParamValues[i];
    }
}

PF_Err EffectInstance::runEntry(PF_Cmd cmd, PF_LayerDef* output, void* extra)
{
    PF_Err err = PF_Err_NONE;
    mLastCommandThrew = false;
    try {
        err = mLibrary->entryPoint()(cmd, &mInData, &mOutData, mParamPointers.data(), output, extra);
    } catch (...) {
        // Nothing may cross the C boundary; a plug-in that lets an exception
        // out has a fault the tests must see.
        mLastCommandThrew = true;
        err = PF_Err_INTERNAL_STRUCT_DAMAGED;
        log("exception escaped EntryPointFunc");
    }
    return err;
}

// The one path to the plug-in for the commands of this class. The scope and the active drawbot
// come first because callbacks may need them during the call. The parameter array is rebuilt
// before the entry point reads it.
PF_Err EffectInstance::command(PF_Cmd cmd, PF_LayerDef* output, void* extra)
{
    detail::CurrentInstanceScope scope(this);
    mDrawbot->makeActive();
    buildParamArray();
    log("command " + commandName(cmd));
    if (!mKeepHostContext) {
        // With no host context there is none to lose, so it counts as kept. The plug-in runs with
        // whatever context the caller has current.
        mHostContextKept = true;
        PF_Err err = runEntry(cmd, output, extra);
        log("command " + commandName(cmd) + " -> " + std::to_string(err));
        return err;
    }
    const TamrelPlatform::CurrentContext saved = TamrelPlatform::currentContext();
    TamrelPlatform::makeCurrent(mHostContext);
    PF_Err err = runEntry(cmd, output, extra);
    // Checked before the caller's context is restored, as restoring would hide that the plug-in
    // left another one current.
    mHostContextKept = TamrelPlatform::currentContext().context == mHostContext;
    if (!mHostContextKept) {
        ++mHostContextLosses;
        log("host context not current after " + commandName(cmd));
    }
    // Restored whether or not the plug-in kept the host context or returned an error.
    TamrelPlatform::makeCurrent(saved);
    log("command " + commandName(cmd) + " -> " + std::to_string(err));
    return err;
}

PF_Err EffectInstance::about(std::string* text)
{
    PF_Err err = command(PF_Cmd_ABOUT);
    // The message is a fixed array that may be full without a terminator, so the length is
    // bounded. The text is filled in even when the command failed.
    if (text)
        *text = std::string(mOutData.return_msg, strnlen(mOutData.return_msg, sizeof(mOutData.return_msg)));
    return err;
}

PF_Err EffectInstance::globalSetup()
{
    PF_Err err = command(PF_Cmd_GLOBAL_SETUP);
    if (!err)
        checkDescription();
    return err;
}

// Differences between the running plug-in and its description are recorded and printed as
// warnings. They do not change the result of globalSetup.
void EffectInstance::checkDescription()
{
    if (!mLibrary->hasDescription())
        return;
    const PluginDescription& description = mLibrary->description();
    auto compare = [this](const char* what, uint32_t reported, uint32_t described) {
        if (reported == described)
            return;
        std::string warning = "warning: " + mLibrary->deliverable() + ": GLOBAL_SETUP reports " + what + " "
                              + hex(reported) + " but the description says " + hex(described);
        mWarnings.push_back(warning);
        std::cerr << warning << "\n";
    };
    compare("my_version", mOutData.my_version, description.version);
    compare("out_flags", static_cast<uint32_t>(mOutData.out_flags), description.outFlags);
    compare("out_flags2", static_cast<uint32_t>(mOutData.out_flags2), description.outFlags2);
}

PF_Err EffectInstance::globalSetdown()
{
    return command(PF_Cmd_GLOBAL_SETDOWN);
}

PF_Err EffectInstance::paramsSetup()
{
    // Keeps the input layer and drops the parameters of an earlier setup, so a second run does not
    // add them twice.
    mParams.resize(1);
    mCheckedOut.clear();
    PF_Err err = command(PF_Cmd_PARAMS_SETUP);
    // The declared count includes the input layer: a plug-in that adds 3 parameters must report 4.
    // A difference only warns.
    if (!err && mOutData.num_params != static_cast<A_long>(mParams.size())) {
        std::string warning = "warning: " + mLibrary->deliverable() + ": PARAMS_SETUP declares num_params "
                              + std::to_string(mOutData.num_params) + " but added "
                              + std::to_string(mParams.size()) + " (with the input layer)";
        mWarnings.push_back(warning);
        std::cerr << warning << "\n";
    }
    return err;
}

void EffectInstance::useInput(World& input)
{
    mInput = &input;
    // A size from setLayerSize wins. Otherwise a 960 x 540 world at downsample 1/2 stands for a
    // 1920 x 1080 layer, so the downsample must be set before the input is used. The extent hint
    // below stays in the world's own pixels.
    if (!mLayerSizeSet) {
        // The layer at full resolution: the world scaled back up.
        const A_u_long denX = mInData.downsample_x.den ? mInData.downsample_x.den : 1;
        const A_u_long denY = mInData.downsample_y.den ? mInData.downsample_y.den : 1;
        mInData.width = static_cast<A_long>(input.width() * denX);
        mInData.height = static_cast<A_long>(input.height() * denY);
    }
    mInData.extent_hint = {0, 0, input.width(), input.height()};
}

PF_Err EffectInstance::render(World& input, World& output)
{
    useInput(input);
    PF_Err err = command(PF_Cmd_RENDER, output.layer());
    // The world belongs to the caller and may be gone after this call, so no pointer to it is
    // kept.
    mInput = nullptr;
    return err;
}

bool EffectInstance::usesSmartRender() const
{
    // Reads the flags the plug-in reported, so the answer means something only after globalSetup.
    return (mOutData.out_flags2 & PF_OutFlag2_SUPPORTS_SMART_RENDER) != 0;
}

PF_Err EffectInstance::renderFrame(World& input, World& output)
{
    if (!usesSmartRender())
        return render(input, output);
    PF_PreRenderOutput result{};
    PF_Err err = smartPreRender(input, result);
    // A failed pre-render ends the frame here. Data it left is freed by the next pre-render or the
    // destructor.
    if (err)
        return err;
    return smartRender(input, output);
}

PF_Err EffectInstance::userChangedParam(int index)
{
    PF_UserChangedParamExtra extra{index};
    return command(PF_Cmd_USER_CHANGED_PARAM, nullptr, &extra);
}

PF_Err EffectInstance::updateParamsUI()
{
    return command(PF_Cmd_UPDATE_PARAMS_UI);
}

PF_Err EffectInstance::event(void* extra)
{
    return command(PF_Cmd_EVENT, nullptr, extra);
}

void EffectInstance::setTime(double seconds)
{
    // Rounds to the nearest time unit, so a product just below a whole number does not lose one.
    mInData.current_time = static_cast<A_long>(std::lround(seconds * kTimeScale));
}

void EffectInstance::setDownsample(int factor)
{
    setDownsample(factor, factor);
}

void EffectInstance::setDownsample(int factorX, int factorY)
{
    // Factor 2 becomes 1/2. Zero and negative factors become 1/1, which keeps the denominator
    // usable for scaling.
    mInData.downsample_x = {1, factorX > 0 ? static_cast<A_u_long>(factorX) : 1};
    mInData.downsample_y = {1, factorY > 0 ? static_cast<A_u_long>(factorY) : 1};
}

void EffectInstance::setLayerSize(int width, int height)
{
    mInData.width = width;
    mInData.height = height;
    // From here on useInput leaves width and height alone, whatever the input's size.
    mLayerSizeSet = true;
}

void EffectInstance::setCompSize(int width, int height)
{
    mCompWidth = width;
    mCompHeight = height;
}

// Each dimension falls back to the layer's on its own when no positive comp size is set.
int EffectInstance::compWidth() const { return mCompWidth > 0 ? mCompWidth : mInData.width; }
int EffectInstance::compHeight() const { return mCompHeight > 0 ? mCompHeight : mInData.height; }

HostCamera EffectInstance::effectiveCamera() const
{
    // The default is worked out at each call, so it follows later changes of the comp or layer
    // size.
    return mCameraSet ? mCamera : defaultCamera(compWidth(), compHeight());
}

} // namespace TamrelHost
