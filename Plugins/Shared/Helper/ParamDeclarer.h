#pragma once

#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// Declares an effect's parameters in order at parameter set-up. Each add
// clears a definition, fills it and hands it to the host with index -1. The
// first refusal is kept, and nothing is added after it.
class ParamDeclarer {
public:
    explicit ParamDeclarer(PF_InData* in_data) : mInData(in_data) {}

    // The definition of the next parameter, cleared, with its common fields
    // set; fill the type's fields and call add().
    PF_ParamDef& begin(PF_ParamType type, const char* name, A_long id, PF_ParamFlags flags = 0,
                       PF_ParamUIFlags uiFlags = 0);
    PF_Err add();

    PF_Err addColor(const char* name, A_long id, A_u_char red, A_u_char green, A_u_char blue,
                    PF_ParamFlags flags = 0, PF_ParamUIFlags uiFlags = 0);
    PF_Err addFloatSlider(const char* name, A_long id, float validMin, float validMax, float sliderMin,
                          float sliderMax, double dflt, A_short precision, A_short displayFlags = 0,
                          PF_ParamFlags flags = 0, PF_ParamUIFlags uiFlags = 0, float curveTolerance = 0.05f);
    PF_Err addSlider(const char* name, A_long id, A_long validMin, A_long validMax, A_long sliderMin,
                     A_long sliderMax, A_long dflt, PF_ParamFlags flags = 0, PF_ParamUIFlags uiFlags = 0);
    PF_Err addFixSlider(const char* name, A_long id, double validMin, double validMax, double sliderMin,
                        double sliderMax, double dflt, A_short precision, A_short displayFlags = 0,
                        PF_ParamFlags flags = 0, PF_ParamUIFlags uiFlags = 0);
    PF_Err addAngle(const char* name, A_long id, double dfltDegrees, PF_ParamFlags flags = 0,
                    PF_ParamUIFlags uiFlags = 0);
    PF_Err addCheckbox(const char* name, A_long id, bool dflt, const char* label = "",
                       PF_ParamFlags flags = 0, PF_ParamUIFlags uiFlags = 0);
    // `choices` separated by '|'; `dflt` is 1-based.
    PF_Err addPopup(const char* name, A_long id, A_short numChoices, A_short dflt, const char* choices,
                    PF_ParamFlags flags = 0, PF_ParamUIFlags uiFlags = 0);
    // Default position in percent of the layer.
    PF_Err addPoint(const char* name, A_long id, double xPercent, double yPercent, bool restrictBounds = false,
                    PF_ParamFlags flags = 0, PF_ParamUIFlags uiFlags = 0);
    PF_Err addPoint3D(const char* name, A_long id, double xPercent, double yPercent, double zPercent,
                      PF_ParamFlags flags = 0, PF_ParamUIFlags uiFlags = 0);
    PF_Err addLayer(const char* name, A_long id, A_long dflt = PF_LayerDefault_NONE, PF_ParamFlags flags = 0,
                    PF_ParamUIFlags uiFlags = 0);
    PF_Err addGroupStart(const char* name, A_long id, PF_ParamFlags flags = 0, PF_ParamUIFlags uiFlags = 0);
    PF_Err addGroupEnd(A_long id, PF_ParamFlags flags = 0, PF_ParamUIFlags uiFlags = 0);

    PF_Err error() const { return mError; }

private:
    PF_InData* mInData;
    PF_ParamDef mDef{};
    PF_Err mError = PF_Err_NONE;
};

// 16.16 fixed point of a double, rounded to nearest.
PF_Fixed ToFixed(double value);

TAMREL_END_NAMESPACE
