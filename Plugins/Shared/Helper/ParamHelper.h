#pragma once

#include <vector>

#include "HostApi.h"
#include "Math/Color.h"
#include "Math/Vec2.h"
#include "Math/Vec3.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// Parameters to show or hide, entry i of `visible` for entry i of `indices`,
// in the form ParamHelper::ChangeParamVisibility takes them.
struct VisibilityChanges {
    std::vector<int> indices;
    std::vector<bool> visible;

    void add(int index, bool show)
    {
        indices.push_back(index);
        visible.push_back(show);
    }
};

// Typed readers of parameter values at the host's current time, and the
// show/hide of parameters in the effect controls.
//
// Each reader checks the parameter out, writes the converted value when the
// parameter has an accepted type, checks it back in and returns whether it
// wrote. A failed checkout, another type or a failed check-in leave `value`
// as it was (so callers keep what they initialised); a failed checkout makes
// no check-in. Readers never throw. `index` counts the input layer as 0;
// `out_data` is not used.
class ParamHelper {
public:
    ParamHelper() = delete;

    // Popup: the 0-based choice (host value minus 1).
    static bool ReadPopUp(PF_InData* in_data, PF_OutData* out_data, int index, int& value);
    // Checkbox: true when the host value is not 0.
    static bool ReadBool(PF_InData* in_data, PF_OutData* out_data, int index, bool& value);
    // Colour: channels / 255, from the host's alpha, red, green, blue bytes.
    static bool ReadColor(PF_InData* in_data, PF_OutData* out_data, int index, Color& value);
    // Point: the 16.16 pixel position as doubles.
    static bool ReadVec2(PF_InData* in_data, PF_OutData* out_data, int index, Vec2& value);
    // 3-D point: the three doubles.
    static bool ReadVec3(PF_InData* in_data, PF_OutData* out_data, int index, Vec3& value);
    // Angle: degrees, fraction kept.
    static bool ReadAngle(PF_InData* in_data, PF_OutData* out_data, int index, double& value);
    // Slider: the value; fixed slider: the floor of the 16.16 value; float
    // slider: the value truncated towards zero.
    static bool ReadInt(PF_InData* in_data, PF_OutData* out_data, int index, int& value);
    // Any slider as a double, fixed-point fraction kept.
    static bool ReadFloat(PF_InData* in_data, PF_OutData* out_data, int index, double& value);
    // ReadFloat / 100.
    static bool ReadPercent(PF_InData* in_data, PF_OutData* out_data, int index, double& value);

    // The first checkout error the readers met on this thread since the last
    // ClearFirstError(). The readers answer only whether they wrote a value;
    // a render command that found a value missing returns the host's own
    // error from here.
    static PF_Err FirstError();
    static void ClearFirstError();
    // Records a checkout error of a reader (the first one wins).
    static void NoteError(PF_Err err);

    // The picture of the layer chosen in parameter `index`, uploaded as 8-bit
    // into an RGBA32F texture kept per parameter by the main frame buffer
    // (made again only when the layer's size changes, freed at set-down).
    // With no layer chosen, `texture` is the frame buffer's kept 1 x 1
    // transparent texture, `size` (0, 0) and the multiplier 1: a missing
    // layer reads as transparent. `texture` stays the frame buffer's in both
    // cases: the caller does not delete it. A parameter of another type gives
    // false and leaves the outputs. Needs the render context current.
    static bool ReadLayer(PF_InData* in_data, PF_OutData* out_data, int index, unsigned& texture, Vec2& size,
                          float& multiplier16bit);

    // Shows (visible true) or hides one parameter, changing the host's
    // HIDDEN stream flag only when the visibility differs, then asks the host
    // to redraw that parameter. Throws 13 when a suite is missing.
    static void ChangeParamVisibility(PF_InData* in_data, GP_EffectRefH effect, PF_ParamDef** params, int index,
                                      bool visible);
    // The same for several parameters; entry i of `visible` for entry i of
    // `indices` (an index without a visibility entry is left alone).
    static void ChangeParamVisibility(PF_InData* in_data, GP_EffectRefH effect, PF_ParamDef** params,
                                      std::vector<int> const& indices, std::vector<bool> const& visible);
};

TAMREL_END_NAMESPACE
