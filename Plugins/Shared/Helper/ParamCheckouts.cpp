/*
 * Reads parameter values through the host's checkout callbacks and reduces them to plain numbers,
 * colours or copies. The readers here pass a small lambda to withCheckedOut, which pairs checkout
 * with checkin and keeps the first error, so a run of reads can be checked once at the end.
 */
#include "Helper/ParamCheckouts.h"

TAMREL_BEGIN_NAMESPACE

PF_Err ParamCheckouts::checkout(int index, PF_ParamDef& def)
{
    if (!mInData || !mInData->inter.checkout_param)
        return PF_Err_BAD_CALLBACK_PARAM;
    return mInData->inter.checkout_param(mInData->effect_ref, index, mInData->current_time, mInData->time_step,
                                         mInData->time_scale, &def);
}

PF_Err ParamCheckouts::checkin(PF_ParamDef& def)
{
    // mInData needs no null test here: withCheckedOut gets this far after a successful checkout,
    // which has already tested it.
    if (!mInData->inter.checkin_param)
        return PF_Err_BAD_CALLBACK_PARAM;
    return mInData->inter.checkin_param(mInData->effect_ref, &def);
}

PF_ParamDef ParamCheckouts::read(int index)
{
    PF_ParamDef copy;
    // The lambda runs even after an error, so copy is always assigned. Pointers inside it, such as
    // a layer's pixels, are not valid once this returns.
    withCheckedOut(index, [&](const PF_ParamDef& def) { copy = def; });
    return copy;
}

double ParamCheckouts::NumberOf(const PF_ParamDef& def)
{
    switch (def.param_type) {
    case PF_Param_SLIDER:
        return def.u.sd.value;
    case PF_Param_FIX_SLIDER:
        // 16.16 to double: a stored 98304 gives 1.5.
        return def.u.fd.value / 65536.0;
    case PF_Param_ANGLE:
        return def.u.ad.value / 65536.0;
    case PF_Param_FLOAT_SLIDER:
        return def.u.fs_d.value;
    case PF_Param_POPUP:
        return def.u.pd.value;
    case PF_Param_CHECKBOX:
        return def.u.bd.value;
    default:
        return 0.0;
    }
}

double ParamCheckouts::number(int index)
{
    double value = 0.0;
    withCheckedOut(index, [&](const PF_ParamDef& def) { value = NumberOf(def); });
    return value;
}

PF_Pixel ParamCheckouts::color(int index)
{
    PF_Pixel value = {0, 0, 0, 0};
    withCheckedOut(index, [&](const PF_ParamDef& def) {
        // A parameter of another type leaves the zero colour and records no error.
        if (def.param_type == PF_Param_COLOR)
            value = def.u.cd.value;
    });
    return value;
}

TAMREL_END_NAMESPACE
