/*
 * Reads effect parameters through a checkout held for one scope and shows or hides them through
 * their stream flags. A reader builds a CheckedOutParam, tests that the checkout worked and the
 * type fits, and converts the value while the definition is still checked out; the destructor then
 * checks it in. Results of the checkout calls go to NoteError, which keeps the first failure until
 * it is cleared, so a caller clears it before a group of reads and asks for it afterwards.
 * Visibility changes share one helper, which works on suites that its caller holds.
 */
#include "Helper/ParamHelper.h"

#include <cstdint>
#include <cstring>

#include "Helper/SuiteScoper.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// One slot per thread: an error met by a reader on one thread cannot be seen through FirstError()
// on another.
thread_local PF_Err tFirstError = PF_Err_NONE;

// One checkout at the current time, checked in when it goes out of scope
// (only if the checkout succeeded).
class CheckedOutParam {
public:
    // With no in_data or no checkout callback this returns early and records nothing, so a reader
    // can answer false while FirstError() is unchanged.
    CheckedOutParam(PF_InData* in_data, int index) : mInData(in_data)
    {
        std::memset(&mDef, 0, sizeof(mDef));
        if (!in_data || !in_data->inter.checkout_param)
            return;
        const PF_Err err = in_data->inter.checkout_param(in_data->effect_ref, index, in_data->current_time,
                                                         in_data->time_step, in_data->time_scale, &mDef);
        // The destructor relies on this flag to pair each successful checkout with one check-in.
        mCheckedOut = (err == PF_Err_NONE);
        ParamHelper::NoteError(err);
    }
    ~CheckedOutParam()
    {
        if (mCheckedOut && mInData->inter.checkin_param)
            mInData->inter.checkin_param(mInData->effect_ref, &mDef);
    }
    // A copy would check the same parameter in a second time.
    CheckedOutParam(const CheckedOutParam&) = delete;
    CheckedOutParam& operator=(const CheckedOutParam&) = delete;

    bool ok() const { return mCheckedOut; }
    const PF_ParamDef& def() const { return mDef; }

private:
    PF_InData* mInData;
    // The same structure goes to both checkout and check-in, so it has to live as long as the
    // object does.
    PF_ParamDef mDef;
    bool mCheckedOut = false;
};

// Converts 16.16 fixed point, where 65536 stands for 1.0: 98304 gives 1.5. A double holds the
// result exactly.
double FixedToDouble(PF_Fixed value)
{
    return static_cast<double>(value) / 65536.0;
}

} // namespace

PF_Err ParamHelper::FirstError()
{
    return tFirstError;
}

void ParamHelper::ClearFirstError()
{
    tFirstError = PF_Err_NONE;
}

void ParamHelper::NoteError(PF_Err err)
{
    // Success may be passed in too: it leaves an empty slot empty and never wipes a recorded
    // error.
    if (tFirstError == PF_Err_NONE)
        tFirstError = err;
}

bool ParamHelper::ReadPopUp(PF_InData* in_data, PF_OutData*, int index, int& value)
{
    CheckedOutParam param(in_data, index);
    if (!param.ok() || param.def().param_type != PF_Param_POPUP)
        return false;
    // The host numbers choices from 1, so its third choice is returned as 2.
    value = param.def().u.pd.value - 1;
    return true;
}

bool ParamHelper::ReadBool(PF_InData* in_data, PF_OutData*, int index, bool& value)
{
    CheckedOutParam param(in_data, index);
    if (!param.ok() || param.def().param_type != PF_Param_CHECKBOX)
        return false;
    value = param.def().u.bd.value != 0;
    return true;
}

bool ParamHelper::ReadColor(PF_InData* in_data, PF_OutData*, int index, Color& value)
{
    CheckedOutParam param(in_data, index);
    if (!param.ok() || param.def().param_type != PF_Param_COLOR)
        return false;
    // This refers into the checked-out definition and is valid only while `param` is in scope.
    const PF_Pixel& c = param.def().u.cd.value;
    // Bytes 0 to 255 map to 0.0 to 1.0; 51 becomes 0.2.
    value.set(c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
    return true;
}

bool ParamHelper::ReadVec2(PF_InData* in_data, PF_OutData*, int index, Vec2& value)
{
    CheckedOutParam param(in_data, index);
    if (!param.ok() || param.def().param_type != PF_Param_POINT)
        return false;
    value.set(FixedToDouble(param.def().u.td.x_value), FixedToDouble(param.def().u.td.y_value));
    return true;
}

bool ParamHelper::ReadVec3(PF_InData* in_data, PF_OutData*, int index, Vec3& value)
{
    CheckedOutParam param(in_data, index);
    if (!param.ok() || param.def().param_type != PF_Param_POINT_3D)
        return false;
    // These coordinates are already floating point, unlike the 16.16 ones of ReadVec2, so they are
    // not divided.
    const PF_Point3DDef& p = param.def().u.point3d_d;
    value.set(p.x_value, p.y_value, p.z_value);
    return true;
}

bool ParamHelper::ReadAngle(PF_InData* in_data, PF_OutData*, int index, double& value)
{
    CheckedOutParam param(in_data, index);
    if (!param.ok() || param.def().param_type != PF_Param_ANGLE)
        return false;
    // Stored as 16.16 degrees: 2949120 gives 45.0.
    value = FixedToDouble(param.def().u.ad.value);
    return true;
}

bool ParamHelper::ReadInt(PF_InData* in_data, PF_OutData*, int index, int& value)
{
    CheckedOutParam param(in_data, index);
    if (!param.ok())
        return false;
    switch (param.def().param_type) {
    case PF_Param_SLIDER:
        value = param.def().u.sd.value;
        return true;
    // Negative fractions round differently from the float slider below: -1.5 is stored as -98304
    // and gives -2 here, while a float slider at -1.5 gives -1.
    case PF_Param_FIX_SLIDER:
        value = param.def().u.fd.value >> 16;   // arithmetic shift: the floor
        return true;
    case PF_Param_FLOAT_SLIDER: {
        // Casting a double outside the range of int is undefined, so the range is tested first.
        // The first test is negated so that a NaN, which fails every comparison, enters that
        // branch and becomes 0.
        const double v = param.def().u.fs_d.value;
        // Truncated towards zero; values outside int are held at its ends.
        if (!(v > -2147483648.0))
            value = v != v ? 0 : INT32_MIN;
        else if (!(v < 2147483647.0))
            value = INT32_MAX;
        else
            value = static_cast<int>(v);
        return true;
    }
    default:
        return false;
    }
}

bool ParamHelper::ReadFloat(PF_InData* in_data, PF_OutData*, int index, double& value)
{
    CheckedOutParam param(in_data, index);
    if (!param.ok())
        return false;
    switch (param.def().param_type) {
    case PF_Param_SLIDER:
        value = param.def().u.sd.value;
        return true;
    case PF_Param_FIX_SLIDER:
        // Unlike ReadInt, this keeps the fraction: -98304 gives -1.5.
        value = FixedToDouble(param.def().u.fd.value);
        return true;
    case PF_Param_FLOAT_SLIDER:
        value = param.def().u.fs_d.value;
        return true;
    default:
        return false;
    }
}

bool ParamHelper::ReadPercent(PF_InData* in_data, PF_OutData* out_data, int index, double& value)
{
    // Reading into a local keeps `value` untouched when ReadFloat fails; a slider at 50 ends as
    // 0.5.
    double read = value;
    if (!ReadFloat(in_data, out_data, index, read))
        return false;
    value = read / 100.0;
    return true;
}

namespace {

// The suites the visibility change uses, acquired in this order and
// released in reverse when the scope ends.
struct VisibilitySuites {
    // A suite that cannot be had makes its SuiteScoper throw, and the members already built
    // release theirs during unwinding.
    explicit VisibilitySuites(PF_InData* in_data)
        : paramUtils(in_data, kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3),
          pfInterface(in_data, kGPPFInterfaceSuite, kGPPFInterfaceSuiteVersion1),
          dynamicStreams(in_data, kGPDynamicStreamSuite, kGPDynamicStreamSuiteVersion2),
          streams(in_data, kGPStreamSuite, kGPStreamSuiteVersion2)
    {
    }
    // Members are built in the order declared here, whatever the initialiser list says, so moving
    // these lines changes the order of acquiring and releasing.
    SuiteScoper<PF_ParamUtilsSuite3> paramUtils;
    SuiteScoper<GP_PFInterfaceSuite1> pfInterface;
    SuiteScoper<GP_DynamicStreamSuite2> dynamicStreams;
    SuiteScoper<GP_StreamSuite2> streams;
};

// Sets the hidden flag of one parameter's stream when it differs from the wish. A failure to get
// the stream or its flags skips the change without reporting it.
void ChangeOneVisibility(const VisibilitySuites& suites, PF_InData* in_data, GP_EffectRefH effect,
                         PF_ParamDef** params, int index, bool visible)
{
    GP_StreamRefH stream = nullptr;
    const A_Err streamErr = suites.streams->GP_GetNewEffectStreamByIndex(0, effect, index, &stream);
    if (streamErr == 0 && stream) {
        GP_DynStreamFlags flags = 0;
        // Without the flags the visibility is left as it is.
        if (suites.dynamicStreams->GP_GetDynamicStreamFlags(stream, &flags) == 0) {
            const bool hidden = (flags & GP_DynStreamFlag_HIDDEN) != 0;
            // The flag is written only on a real change: showing a visible parameter or hiding a
            // hidden one makes no set call.
            if (visible && hidden)
                suites.dynamicStreams->GP_SetDynamicStreamFlag(stream, GP_DynStreamFlag_HIDDEN, false, false);
            else if (!visible && !hidden)
                suites.dynamicStreams->GP_SetDynamicStreamFlag(stream, GP_DynStreamFlag_HIDDEN, false, true);
        }
        // The stream belongs to this function once obtained, so it is disposed of even when the
        // flags could not be read.
        suites.streams->GP_DisposeStream(stream);
    }
    // Runs whether or not the flag changed. When `params` is given it must reach as far as
    // `index`.
    suites.paramUtils->PF_UpdateParamUI(in_data->effect_ref, index, params ? params[index] : nullptr);
}

} // namespace

void ParamHelper::ChangeParamVisibility(PF_InData* in_data, GP_EffectRefH effect, PF_ParamDef** params, int index,
                                        bool visible)
{
    VisibilitySuites suites(in_data);
    ChangeOneVisibility(suites, in_data, effect, params, index, visible);
}

void ParamHelper::ChangeParamVisibility(PF_InData* in_data, GP_EffectRefH effect, PF_ParamDef** params,
                                        std::vector<int> const& indices, std::vector<bool> const& visible)
{
    // Acquired once for the whole list, so a missing suite throws before any parameter has been
    // touched.
    VisibilitySuites suites(in_data);
    // Extra entries in the longer list are ignored: three indices with two visibilities change the
    // first two.
    const size_t count = indices.size() < visible.size() ? indices.size() : visible.size();
    for (size_t i = 0; i < count; ++i)
        ChangeOneVisibility(suites, in_data, effect, params, indices[i], visible[i]);
}

TAMREL_END_NAMESPACE
