// The effect instance's parameter side: add_param, checkout and check-in,
// user values, layers, show/hide and UI updates.
#include <algorithm>
#include <cstring>

#include "TamrelHost/EffectInstance.h"
#include "TamrelHost/ParamValues.h"

namespace TamrelHost {

// Walks the records with a stack of open group starts. After start #1, start #2, slider #3 and end
// #4 it returns 1. An end with nothing open is ignored, and -1 means the top level.
int EffectInstance::openGroup() const
{
    std::vector<int> open;
    for (const ParamRecord& record : mParams) {
        if (record.def.param_type == PF_Param_GROUP_START)
            open.push_back(record.index);
        else if (record.def.param_type == PF_Param_GROUP_END && !open.empty())
            open.pop_back();
    }
    return open.empty() ? -1 : open.back();
}

PF_Err EffectInstance::addParam(PF_ParamIndex index, PF_ParamDef* def)
{
    if (!def) {
        log("add_param with no definition");
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    const int newIndex = static_cast<int>(mParams.size());
    const std::string name(def->name, strnlen(def->name, sizeof(def->name)));
    log("add_param #" + std::to_string(newIndex) + " " + paramTypeName(def->param_type) + " \"" + name + "\"");
    // A setting below 1 switches this off. With 3, parameter 3 is refused, and since a refusal
    // adds no record, later calls arrive at index 3 again and are refused too.
    if (mFailures.refuseAddParamAt >= 1 && newIndex >= mFailures.refuseAddParamAt) {
        log("add_param refused with " + std::to_string(mFailures.addParamError));
        return mFailures.addParamError;
    }
    if (index != -1 && index != newIndex) {
        log("add_param at index " + std::to_string(index) + " refused: only appending (-1) is supported");
        return PF_Err_INVALID_INDEX;
    }
    // Worked out before the record is added, so a group start belongs to the group around it and a
    // group end to the group it closes.
    int group = openGroup();
    // Only logged: the stray group end is still added below.
    if (def->param_type == PF_Param_GROUP_END && group < 0)
        log("add_param: group end without a group start");
    mParams.push_back(makeParamRecord(newIndex, *def, group));
    return PF_Err_NONE;
}

// Returns a copy of the layer's description, with the default the plug-in declared. A bad index, a
// parameter of another type, an absent input or no chosen image gives the empty layer.
PF_LayerDef EffectInstance::layerWorld(int index) const
{
    PF_LayerDef world = mEmptyLayer;
    if (index < 0 || index >= static_cast<int>(mParams.size()))
        return world;
    const ParamRecord& record = mParams[static_cast<size_t>(index)];
    if (record.def.param_type != PF_Param_LAYER)
        return world;
    if (index == 0 || record.layer.kind == LayerChoice::Self) {
        if (mInput)
            world = *mInput->layer();
    } else if (record.layer.kind == LayerChoice::Image && record.layer.image) {
        world = *record.layer.image->layer();
    }
    world.dephault = record.def.u.ld.dephault;
    return world;
}

// Unlike layerWorld, this hands out the world itself, so its default field is not adjusted. The
// parameter type is not checked here; checkoutLayer has done that for the indices it records.
PF_LayerDef* EffectInstance::layerWorldPointer(int index)
{
    if (index < 0 || index >= static_cast<int>(mParams.size()))
        return &mEmptyLayer;
    const ParamRecord& record = mParams[static_cast<size_t>(index)];
    if (index == 0 || record.layer.kind == LayerChoice::Self)
        return mInput ? mInput->layer() : &mEmptyLayer;
    if (record.layer.kind == LayerChoice::Image && record.layer.image)
        return record.layer.image->layer();
    return &mEmptyLayer;
}

PF_Err EffectInstance::checkoutParam(PF_ParamIndex index, A_long time, A_long step, A_u_long scale,
                                     PF_ParamDef* param)
{
    // Counted before any check, so refused calls count too: a failure set for call 3 hits the
    // third call even if the first two were turned down.
    const int call = ++mCounters.checkoutParamCalls;
    log("checkout_param #" + std::to_string(index) + " at " + std::to_string(time) + "/" + std::to_string(scale)
        + " step " + std::to_string(step));
    if (!param)
        return PF_Err_BAD_CALLBACK_PARAM;
    if (index < 0 || index >= static_cast<int>(mParams.size()))
        return PF_Err_INVALID_INDEX;
    // The index is known to be in range by now, so a negative setting matches nothing.
    if (mFailures.failCheckoutParamIndex == index) {
        log("checkout_param #" + std::to_string(index) + " fails with "
            + std::to_string(mFailures.checkoutParamIndexError));
        return mFailures.checkoutParamIndexError;
    }
    if (mFailures.failCheckoutParamCall > 0 && mFailures.failCheckoutParamCall == call) {
        log("checkout_param call " + std::to_string(call) + " fails with "
            + std::to_string(mFailures.checkoutParamCallError));
        return mFailures.checkoutParamCallError;
    }
    // Time, step and scale are only logged. The value is the same whatever time is asked for.
    const ParamRecord& record = mParams[static_cast<size_t>(index)];
    *param = resolvedValue(record, mInData.width, mInData.height, mInData.downsample_x,
                         mInData.downsample_y);
    if (record.def.param_type == PF_Param_LAYER)
        param->u.ld = layerWorld(index);
    mCounters.params[index].taken++;
    // The caller's address identifies the checkout, so check-in must pass the same definition, not
    // a copy.
    mCheckedOut.push_back({param, index});
    return PF_Err_NONE;
}

PF_Err EffectInstance::checkinParam(PF_ParamDef* param)
{
    // Searches from the newest, so a definition used for two checkouts gives back the later one
    // first.
    for (auto it = mCheckedOut.rbegin(); it != mCheckedOut.rend(); ++it) {
        if (it->first == param) {
            const int index = it->second;
            // A reverse iterator's base is one past its element, so the next one's base is the
            // element itself. In [a, b, c] with the match at c, base() is the end and
            // next(it).base() is c.
            mCheckedOut.erase(std::next(it).base());
            mCounters.params[index].returned++;
            log("checkin_param #" + std::to_string(index));
            return PF_Err_NONE;
        }
    }
    // Plug-ins may check in a definition whose checkout failed; the host
    // answers as for any check-in but the counter shows it.
    mCounters.unmatchedCheckins++;
    log("checkin_param of a definition not checked out");
    return PF_Err_NONE;
}

PF_Err EffectInstance::registerUI(PF_CustomUIInfo* info)
{
    log("register_ui");
    if (!info)
        return PF_Err_BAD_CALLBACK_PARAM;
    mRegisteredUIs.push_back(*info);
    return PF_Err_NONE;
}

PF_Err EffectInstance::updateParamUI(PF_ParamIndex index, const PF_ParamDef* def)
{
    log("PF_UpdateParamUI #" + std::to_string(index));
    if (!def)
        return PF_Err_BAD_CALLBACK_PARAM;
    if (index < 0 || index >= static_cast<int>(mParams.size()))
        return PF_Err_INVALID_INDEX;
    // The whole definition is kept for inspection, but only its UI flags reach the record. A
    // changed name or value in it has no effect on the parameter.
    mUpdateParamUICalls.push_back({index, *def});
    // The UI flags (disabled, invisible ...) are what the panel shows now.
    mParams[static_cast<size_t>(index)].value.ui_flags = def->ui_flags;
    return PF_Err_NONE;
}

int EffectInstance::findParam(const std::string& key, std::string& error) const
{
    return TamrelHost::findParam(mParams, key, error);
}

bool EffectInstance::setParam(const std::string& key, const std::string& text, std::string& error)
{
    const int index = findParam(key, error);
    if (index < 0)
        return false;
    return applyParamValue(mParams[static_cast<size_t>(index)], text, error);
}

void EffectInstance::setLayer(int index, LayerChoice choice)
{
    ParamRecord& record = param(index);
    // Worlds are looked up when a command or checkout needs them, so the new choice shows from the
    // next one on.
    record.layer = std::move(choice);
}

bool EffectInstance::isHidden(int index) const
{
    // An index out of range counts as not hidden.
    return index >= 0 && index < static_cast<int>(mParams.size()) && mParams[static_cast<size_t>(index)].hidden();
}

void EffectInstance::setHidden(int index, bool hidden)
{
    ParamRecord& record = param(index);
    // Only the hidden bit changes; the other stream flags stay as they were.
    if (hidden)
        record.streamFlags |= GP_DynStreamFlag_HIDDEN;
    else
        record.streamFlags &= ~GP_DynStreamFlag_HIDDEN;
}

} // namespace TamrelHost
