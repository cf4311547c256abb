/*
 * Keeps the shadow controls and the stroke controls mutually exclusive in the effect's UI. Both
 * commands end in ApplyEdgeVisibility, which reads the edge type, acquires the host suites once
 * and walks the block of edge parameters, handing each to ChangeParamVisibility. The effect handle
 * and each stream handle obtained on the way are owned here and are given back before the suites
 * go out of scope.
 */
#include "EdgeVisibility.h"

#include "FinalRender.h"
#include "Helper/SuiteScoper.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// Shows or hides one parameter, touching the host's HIDDEN flag only when
// the visibility differs, then asks the host to redraw it. The suites are
// the caller's; results of the host calls are not examined.
void ChangeParamVisibility(PF_InData* in_data, int index, PF_ParamDef** params, bool visible,
                           GP_EffectRefH* effect, SuiteScoper<GP_DynamicStreamSuite2>& dynamicStreams,
                           SuiteScoper<GP_StreamSuite2>& streams, SuiteScoper<PF_ParamUtilsSuite3>& paramUtils)
{
    // Starts as null so that a failed lookup, whose result is not examined, is recognised by the
    // test below.
    GP_StreamRefH stream = nullptr;
    streams->GP_GetNewEffectStreamByIndex(0, *effect, index, &stream);
    if (stream) {
        GP_DynStreamFlags flags = 0;
        // Without the flags the visibility is left as it is.
        if (dynamicStreams->GP_GetDynamicStreamFlags(stream, &flags) == 0) {
            // Comparing with the current state avoids needless flag writes: a control that is
            // already hidden and should be hidden is left alone.
            const bool hidden = (flags & GP_DynStreamFlag_HIDDEN) != 0;
            if (visible && hidden)
                dynamicStreams->GP_SetDynamicStreamFlag(stream, GP_DynStreamFlag_HIDDEN, false, false);
            else if (!visible && !hidden)
                dynamicStreams->GP_SetDynamicStreamFlag(stream, GP_DynStreamFlag_HIDDEN, false, true);
        }
        // The stream is a new reference owned by this call, so it is returned even when its flags
        // could not be read.
        streams->GP_DisposeStream(stream);
    }
    paramUtils->PF_UpdateParamUI(in_data->effect_ref, index, params[index]);
}

PF_Err ApplyEdgeVisibility(PF_InData* in_data, PF_ParamDef** params)
{
    if (!in_data || !params || !params[FinalRender::kEdgeType])
        return PF_Err_NONE;   // nothing to read the edge type from
    // Popup values start at 1, and 1 is Shadow; any other value is treated as Stroke.
    const bool shadow = params[FinalRender::kEdgeType]->u.pd.value == 1;

    SuiteScoper<PF_ParamUtilsSuite3> paramUtils(in_data, kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3);
    SuiteScoper<GP_EffectSuite2> effects(in_data, kGPEffectSuite, kGPEffectSuiteVersion2);
    SuiteScoper<GP_PFInterfaceSuite1> pfInterface(in_data, kGPPFInterfaceSuite, kGPPFInterfaceSuiteVersion1);
    SuiteScoper<GP_DynamicStreamSuite2> dynamicStreams(in_data, kGPDynamicStreamSuite,
                                                       kGPDynamicStreamSuiteVersion2);
    SuiteScoper<GP_StreamSuite2> streams(in_data, kGPStreamSuite, kGPStreamSuiteVersion2);

    GP_EffectRefH effect = nullptr;
    pfInterface->GP_GetNewEffectForEffect(0, in_data->effect_ref, &effect);
    // Relies on the edge parameters having consecutive indices with the shadow's first, up to
    // kShadowOpacity, and the stroke's after them; a parameter inserted into this range would be
    // switched along with them.
    for (int index = FinalRender::kShadowSize; index <= FinalRender::kStrokeOpacity; ++index) {
        const bool shadowControl = index <= FinalRender::kShadowOpacity;
        // The comparison covers both cases: for Shadow, shadow controls give true == true and
        // show, stroke controls give false == true and hide. For Stroke both results flip.
        ChangeParamVisibility(in_data, index, params, shadowControl == shadow, &effect, dynamicStreams, streams,
                              paramUtils);
    }
    if (effect)
        effects->GP_DisposeEffect(effect);
    return PF_Err_NONE;
}

} // namespace

PF_Err EdgeTypeChanged(PF_InData* in_data, PF_OutData*, PF_ParamDef** params, PF_LayerDef*, void* extra)
{
    const PF_UserChangedParamExtra* changed = static_cast<const PF_UserChangedParamExtra*>(extra);
    // The null test must come first, as the index is read through the same pointer. Changes to
    // other parameters are normal here and are no error.
    if (!changed || changed->param_index != FinalRender::kEdgeType)
        return PF_Err_NONE;
    return ApplyEdgeVisibility(in_data, params);
}

PF_Err UpdateEdgeParamsUI(PF_InData* in_data, PF_OutData*, PF_ParamDef** params, PF_LayerDef*, void*)
{
    return ApplyEdgeVisibility(in_data, params);
}

TAMREL_END_NAMESPACE
