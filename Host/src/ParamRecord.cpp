/*
 * Turns a plug-in's parameter definition into a record the host can edit, and turns that record
 * back into a definition for the plug-in. A record holds the definition in def and the current
 * setting in value, which resetToDefault rebuilds from def. The texts behind popup, checkbox and
 * button pointers are copied into the record when it is made, and resolvedValue points its result
 * at those copies. A point left at its default stays a percentage until resolvedValue is given the
 * layer's size.
 */
#include "TamrelHost/ParamRecord.h"

#include <cmath>
#include <cstring>

namespace TamrelHost {

// The name may fill its array with no terminating zero, so strnlen stops at the array's end.
std::string ParamRecord::name() const
{
    return std::string(def.name, strnlen(def.name, sizeof(def.name)));
}

ParamRecord makeInputLayerRecord()
{
    ParamRecord record;
    record.index = 0;
    record.def.param_type = PF_Param_LAYER;
    record.def.u.ld.dephault = PF_LayerDefault_MYSELF;
    record.value = record.def;
    record.layer.kind = LayerChoice::Self;
    return record;
}

namespace {

// Empty pieces are kept, so that each choice's place in the list matches its number in the popup:
// "A||B" gives three choices. Empty text gives one empty choice, not an empty list.
std::vector<std::string> splitChoices(const std::string& text)
{
    std::vector<std::string> choices;
    size_t start = 0;
    while (true) {
        size_t bar = text.find('|', start);
        choices.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return choices;
}

} // namespace

ParamRecord makeParamRecord(int index, const PF_ParamDef& def, int group)
{
    ParamRecord record;
    record.index = index;
    record.def = def;
    record.group = group;
    switch (def.param_type) {
    case PF_Param_POPUP:
        if (def.u.pd.u.namesptr)
            record.text = def.u.pd.u.namesptr;
        record.choices = splitChoices(record.text);
        break;
    case PF_Param_CHECKBOX:
        if (def.u.bd.u.nameptr)
            record.text = def.u.bd.u.nameptr;
        break;
    case PF_Param_BUTTON:
        if (def.u.button_d.u.namesptr)
            record.text = def.u.button_d.u.namesptr;
        break;
    default:
        break;
    }
    // Must come after def is set, since value is built from it.
    resetToDefault(record);
    return record;
}

// Copies the whole definition, then puts the type's default in its value field. Points only get
// the flag here: their defaults depend on the layer's size, which is not known yet. Types without
// a case keep what the definition holds.
void resetToDefault(ParamRecord& param)
{
    PF_ParamDef& value = param.value;
    value = param.def;
    param.pointFollowsDefault = true;
    switch (value.param_type) {
    case PF_Param_SLIDER: value.u.sd.value = value.u.sd.dephault; break;
    case PF_Param_FIX_SLIDER: value.u.fd.value = value.u.fd.dephault; break;
    case PF_Param_FLOAT_SLIDER: value.u.fs_d.value = value.u.fs_d.dephault; break;
    case PF_Param_ANGLE: value.u.ad.value = value.u.ad.dephault; break;
    case PF_Param_CHECKBOX: value.u.bd.value = value.u.bd.dephault; break;
    case PF_Param_COLOR: value.u.cd.value = value.u.cd.dephault; break;
    case PF_Param_POPUP: value.u.pd.value = value.u.pd.dephault; break;
    case PF_Param_LAYER:
        param.layer = LayerChoice();
        if (param.def.u.ld.dephault == PF_LayerDefault_MYSELF)
            param.layer.kind = LayerChoice::Self;
        break;
    default: break;
    }
}

namespace {

// The share of a full-resolution pixel one downsampled pixel keeps (1/2 at
// half resolution); a zero or empty factor counts as full resolution.
double scaleOf(const PF_RationalScale& factor)
{
    return factor.num > 0 && factor.den > 0 ? double(factor.num) / double(factor.den) : 1.0;
}

} // namespace

// Works on a copy, so the record keeps its full-resolution values. The result may point into
// param.text: it is valid only while the record lives and that text is unchanged.
PF_ParamDef resolvedValue(const ParamRecord& param, int layerWidth, int layerHeight, PF_RationalScale downsampleX,
                          PF_RationalScale downsampleY)
{
    PF_ParamDef value = param.value;
    switch (value.param_type) {
    case PF_Param_POINT: {
        // Kept in full-resolution pixels; handed out in the pixels of the
        // world the plug-in renders, each axis by its own factor.
        double x = value.u.td.x_value, y = value.u.td.y_value;
        if (param.pointFollowsDefault) {
            // The default is a percentage in 16.16 fixed point. 50% is 3276800; on a layer 1920
            // wide that gives 62914560, which is 960 pixels, and at half resolution 480.
            x = value.u.td.x_dephault * double(layerWidth) / 100.0;
            y = value.u.td.y_dephault * double(layerHeight) / 100.0;
        }
        value.u.td.x_value = static_cast<PF_Fixed>(std::lround(x * scaleOf(downsampleX)));
        value.u.td.y_value = static_cast<PF_Fixed>(std::lround(y * scaleOf(downsampleY)));
        break;
    }
    case PF_Param_POINT_3D:
        // These coordinates are doubles, so nothing is rounded to fixed point.
        if (param.pointFollowsDefault) {
            value.u.point3d_d.x_value = value.u.point3d_d.x_dephault * layerWidth / 100.0;
            value.u.point3d_d.y_value = value.u.point3d_d.y_dephault * layerHeight / 100.0;
            value.u.point3d_d.z_value = value.u.point3d_d.z_dephault * layerWidth / 100.0;
        }
        break;
    case PF_Param_POPUP:
        // A popup gets a string even when its definition had a null pointer; a checkbox or button
        // with a null pointer keeps it.
        value.u.pd.u.namesptr = param.text.c_str();
        break;
    case PF_Param_CHECKBOX:
        if (value.u.bd.u.nameptr)
            value.u.bd.u.nameptr = param.text.c_str();
        break;
    case PF_Param_BUTTON:
        if (value.u.button_d.u.namesptr)
            value.u.button_d.u.namesptr = param.text.c_str();
        break;
    default:
        break;
    }
    return value;
}

const char* paramTypeName(PF_ParamType type)
{
    switch (type) {
    case PF_Param_LAYER: return "LAYER";
    case PF_Param_SLIDER: return "SLIDER";
    case PF_Param_FIX_SLIDER: return "FIX_SLIDER";
    case PF_Param_ANGLE: return "ANGLE";
    case PF_Param_CHECKBOX: return "CHECKBOX";
    case PF_Param_COLOR: return "COLOR";
    case PF_Param_POINT: return "POINT";
    case PF_Param_POPUP: return "POPUP";
    case PF_Param_CUSTOM: return "CUSTOM";
    case PF_Param_NO_DATA: return "NO_DATA";
    case PF_Param_FLOAT_SLIDER: return "FLOAT_SLIDER";
    case PF_Param_ARBITRARY_DATA: return "ARBITRARY_DATA";
    case PF_Param_PATH: return "PATH";
    case PF_Param_GROUP_START: return "GROUP_START";
    case PF_Param_GROUP_END: return "GROUP_END";
    case PF_Param_BUTTON: return "BUTTON";
    case PF_Param_POINT_3D: return "POINT_3D";
    default: return "UNKNOWN";
    }
}

} // namespace TamrelHost
