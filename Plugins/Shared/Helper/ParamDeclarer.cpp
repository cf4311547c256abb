/*
 * Builds parameter definitions one at a time and hands them to the host in the order of the calls.
 * Each typed add function starts with begin, which clears the shared definition and sets the
 * common fields, then fills the fields of its own type and ends with add, which passes the
 * definition on. The first error is remembered, so a set-up routine can declare its whole list and
 * look at the error once at the end.
 */
#include "Helper/ParamDeclarer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

TAMREL_BEGIN_NAMESPACE

namespace {

// Copies a parameter name with the host's string copy, cut to the record.
void CopyParamName(PF_InData* in_data, PF_ParamDef& def, const char* name)
{
    // The host's strcpy takes no length, so the name is first cut to the size of the field,
    // terminator included: a field of n bytes keeps n - 1 characters. A null name becomes an empty
    // one.
    char bounded[sizeof(def.name)];
    std::snprintf(bounded, sizeof(bounded), "%s", name ? name : "");
    if (in_data->utils && in_data->utils->ansi.strcpy)
        in_data->utils->ansi.strcpy(def.name, bounded);
    else
        std::memcpy(def.name, bounded, sizeof(bounded));
}

// Adds one parameter through the host, at the end of the list (index -1).
PF_Err AddParam(PF_InData* in_data, PF_ParamDef& def)
{
    // A missing callback counts as a refusal like one from the host, so add() keeps it and stops
    // the declarations that follow.
    if (!in_data->inter.add_param)
        return PF_Err_BAD_CALLBACK_PARAM;
    return in_data->inter.add_param(in_data->effect_ref, -1, &def);
}

} // namespace

PF_Fixed ToFixed(double value)
{
    // 1.5 becomes 98304 and -0.25 becomes -16384; halves round away from zero. The value must be
    // at least -32768 and below 32768, or the product does not fit the 32 bits of PF_Fixed.
    return static_cast<PF_Fixed>(std::lround(value * 65536.0));
}

PF_ParamDef& ParamDeclarer::begin(PF_ParamType type, const char* name, A_long id, PF_ParamFlags flags,
                                  PF_ParamUIFlags uiFlags)
{
    // One definition serves all parameters, and the types share a union. Without the clearing,
    // values of the previous parameter, such as a slider's range, would show through in fields the
    // next type does not set. The reference returned below is therefore good until the next begin.
    std::memset(&mDef, 0, sizeof(mDef));
    mDef.param_type = type;
    CopyParamName(mInData, mDef, name);
    mDef.uu.id = id;
    mDef.flags = flags;
    mDef.ui_flags = uiFlags;
    return mDef;
}

PF_Err ParamDeclarer::add()
{
    // After a refusal the host is not called again and the first error is returned. Adding later
    // parameters anyway would give them lower indices than the code that reads them expects.
    if (mError)
        return mError;
    mError = AddParam(mInData, mDef);
    return mError;
}

PF_Err ParamDeclarer::addColor(const char* name, A_long id, A_u_char red, A_u_char green, A_u_char blue,
                               PF_ParamFlags flags, PF_ParamUIFlags uiFlags)
{
    PF_ParamDef& def = begin(PF_Param_COLOR, name, id, flags, uiFlags);
    // PF_Pixel is ordered alpha, red, green, blue; the default is fully opaque.
    def.u.cd.dephault = PF_Pixel{255, red, green, blue};
    def.u.cd.value = def.u.cd.dephault;
    return add();
}

PF_Err ParamDeclarer::addFloatSlider(const char* name, A_long id, float validMin, float validMax, float sliderMin,
                                     float sliderMax, double dflt, A_short precision, A_short displayFlags,
                                     PF_ParamFlags flags, PF_ParamUIFlags uiFlags, float curveTolerance)
{
    PF_ParamDef& def = begin(PF_Param_FLOAT_SLIDER, name, id, flags, uiFlags);
    def.u.fs_d.valid_min = validMin;
    def.u.fs_d.valid_max = validMax;
    def.u.fs_d.slider_min = sliderMin;
    def.u.fs_d.slider_max = sliderMax;
    // The current value keeps the double, while the default field is narrower and takes the
    // rounded float: 0.1 is not exactly the same number in both.
    def.u.fs_d.value = dflt;
    def.u.fs_d.dephault = static_cast<PF_FpShort>(dflt);
    def.u.fs_d.precision = precision;
    def.u.fs_d.display_flags = displayFlags;
    def.u.fs_d.curve_tolerance = curveTolerance;
    return add();
}

PF_Err ParamDeclarer::addSlider(const char* name, A_long id, A_long validMin, A_long validMax, A_long sliderMin,
                                A_long sliderMax, A_long dflt, PF_ParamFlags flags, PF_ParamUIFlags uiFlags)
{
    PF_ParamDef& def = begin(PF_Param_SLIDER, name, id, flags, uiFlags);
    def.u.sd.valid_min = validMin;
    def.u.sd.valid_max = validMax;
    def.u.sd.slider_min = sliderMin;
    def.u.sd.slider_max = sliderMax;
    def.u.sd.value = dflt;
    def.u.sd.dephault = dflt;
    return add();
}

PF_Err ParamDeclarer::addFixSlider(const char* name, A_long id, double validMin, double validMax, double sliderMin,
                                   double sliderMax, double dflt, A_short precision, A_short displayFlags,
                                   PF_ParamFlags flags, PF_ParamUIFlags uiFlags)
{
    PF_ParamDef& def = begin(PF_Param_FIX_SLIDER, name, id, flags, uiFlags);
    // Range and default are given as plain numbers and stored as 16.16, so a maximum of 100 is
    // stored as 6553600. Each of them must lie within the range of ToFixed.
    def.u.fd.valid_min = ToFixed(validMin);
    def.u.fd.valid_max = ToFixed(validMax);
    def.u.fd.slider_min = ToFixed(sliderMin);
    def.u.fd.slider_max = ToFixed(sliderMax);
    def.u.fd.value = ToFixed(dflt);
    def.u.fd.dephault = ToFixed(dflt);
    def.u.fd.precision = precision;
    def.u.fd.display_flags = displayFlags;
    return add();
}

PF_Err ParamDeclarer::addAngle(const char* name, A_long id, double dfltDegrees, PF_ParamFlags flags,
                               PF_ParamUIFlags uiFlags)
{
    PF_ParamDef& def = begin(PF_Param_ANGLE, name, id, flags, uiFlags);
    // Degrees in 16.16: 90 is stored as 5898240.
    def.u.ad.value = ToFixed(dfltDegrees);
    def.u.ad.dephault = ToFixed(dfltDegrees);
    return add();
}

PF_Err ParamDeclarer::addCheckbox(const char* name, A_long id, bool dflt, const char* label, PF_ParamFlags flags,
                                  PF_ParamUIFlags uiFlags)
{
    PF_ParamDef& def = begin(PF_Param_CHECKBOX, name, id, flags, uiFlags);
    def.u.bd.value = dflt ? 1 : 0;
    def.u.bd.dephault = dflt ? 1 : 0;
    // The pointer itself is stored, not a copy of the text, so the label has to exist at least
    // until add() has handed the definition over.
    def.u.bd.u.nameptr = label;
    return add();
}

PF_Err ParamDeclarer::addPopup(const char* name, A_long id, A_short numChoices, A_short dflt, const char* choices,
                               PF_ParamFlags flags, PF_ParamUIFlags uiFlags)
{
    PF_ParamDef& def = begin(PF_Param_POPUP, name, id, flags, uiFlags);
    // The count is taken as given and not compared with the text: "Low|Mid|High" needs numChoices
    // 3, and a dflt of 2 selects Mid. The text is stored by pointer, like a checkbox label.
    def.u.pd.num_choices = numChoices;
    def.u.pd.dephault = dflt;
    def.u.pd.value = dflt;
    def.u.pd.u.namesptr = choices;
    return add();
}

PF_Err ParamDeclarer::addPoint(const char* name, A_long id, double xPercent, double yPercent, bool restrictBounds,
                               PF_ParamFlags flags, PF_ParamUIFlags uiFlags)
{
    PF_ParamDef& def = begin(PF_Param_POINT, name, id, flags, uiFlags);
    // Only the default is set, and the current position stays 0 from the clearing. The percentage
    // is stored as 16.16, so 50, the middle of the layer, becomes 3276800.
    def.u.td.x_dephault = ToFixed(xPercent);
    def.u.td.y_dephault = ToFixed(yPercent);
    def.u.td.restrict_bounds = restrictBounds ? 1 : 0;
    return add();
}

PF_Err ParamDeclarer::addPoint3D(const char* name, A_long id, double xPercent, double yPercent, double zPercent,
                                 PF_ParamFlags flags, PF_ParamUIFlags uiFlags)
{
    PF_ParamDef& def = begin(PF_Param_POINT_3D, name, id, flags, uiFlags);
    // Unlike the 2D point, these fields are floating point and take the percentages unconverted:
    // 50 stays 50.0.
    def.u.point3d_d.x_dephault = xPercent;
    def.u.point3d_d.y_dephault = yPercent;
    def.u.point3d_d.z_dephault = zPercent;
    return add();
}

PF_Err ParamDeclarer::addLayer(const char* name, A_long id, A_long dflt, PF_ParamFlags flags,
                               PF_ParamUIFlags uiFlags)
{
    PF_ParamDef& def = begin(PF_Param_LAYER, name, id, flags, uiFlags);
    def.u.ld.dephault = dflt;
    return add();
}

PF_Err ParamDeclarer::addGroupStart(const char* name, A_long id, PF_ParamFlags flags, PF_ParamUIFlags uiFlags)
{
    // A group has no fields of its own type to fill. The parameters added from here up to the
    // matching addGroupEnd appear inside it, so the two calls must be paired.
    begin(PF_Param_GROUP_START, name, id, flags, uiFlags);
    return add();
}

PF_Err ParamDeclarer::addGroupEnd(A_long id, PF_ParamFlags flags, PF_ParamUIFlags uiFlags)
{
    // The end marker carries no name, but it is a parameter in its own right: it has its own id
    // and takes up an index in the list.
    begin(PF_Param_GROUP_END, "", id, flags, uiFlags);
    return add();
}

TAMREL_END_NAMESPACE
