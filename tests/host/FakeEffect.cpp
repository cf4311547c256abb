// A small effect plug-in for the host's own tests: it declares one parameter
// of every kind, calls the host's callbacks and suites the way the real
// plug-ins do, and copies its input to its output. Tests steer it through
// FakeEffectControl.
#include <cstdio>
#include <cstring>

#include "FakeEffectControl.h"
#include "GLPlatform/EglPlatform.h"
#include "HostApi.h"

namespace {

// One block for the whole library, shared with the tests by pointer. No command resets it, so
// counts and seen values stay until a test or a later command overwrites them.
FakeEffectControl gControl;

PF_Err about(PF_InData* in_data, PF_OutData* out_data)
{
    const void* suite = nullptr;
    // A suite can be refused by an error or by a null pointer without one, so both are checked
    // before anything is called through it.
    if (in_data->pica_basicP->AcquireSuite(kPFANSISuite, kPFANSISuiteVersion1, &suite) || !suite)
        return PF_Err_BAD_CALLBACK_PARAM;
    const auto* ansi = static_cast<const PF_ANSICallbacksSuite1*>(suite);
    ansi->sprintf(out_data->return_msg, "%s v%d.%d\r%s", "Fake Effect", 1, 0, "Fake Effect");
    in_data->pica_basicP->ReleaseSuite(kPFANSISuite, kPFANSISuiteVersion1);
    return PF_Err_NONE;
}

// Expects def zeroed and already filled for its type, and sets only what all parameters share. The
// index -1 appends, so the order of the calls decides each parameter's index.
PF_Err add(PF_InData* in_data, PF_ParamDef& def, PF_ParamType type, const char* name, A_long id)
{
    def.param_type = type;
    def.uu.id = id;
    in_data->utils->ansi.strcpy(def.name, name);
    return in_data->inter.add_param(in_data->effect_ref, -1, &def);
}

PF_Err paramsSetup(PF_InData* in_data, PF_OutData* out_data)
{
    PF_Err err = PF_Err_NONE;
    PF_ParamDef def;
// Clears the shared def before each fill, so a field left out is 0 and nothing leaks over from the
// parameter before. After the first error the remaining ADDs do nothing. Each fill stands in
// parentheses because its commas would otherwise split the macro's arguments. The ids run from 1
// in the order of adding, so id and index agree; readParams and setVisible go by index.
#define ADD(type, name, id, fill)                                  \
    if (!err) {                                                    \
        std::memset(&def, 0, sizeof(def));                         \
        fill;                                                      \
        err = add(in_data, def, type, name, id);                   \
    }
    ADD(PF_Param_SLIDER, "Count", 1, (def.u.sd.valid_min = 0, def.u.sd.valid_max = 100, def.u.sd.slider_max = 50,
                                      def.u.sd.dephault = 3, def.u.sd.value = 3));
    // Fixed-point values carry 16 fraction bits: 50 << 16 is 3276800 and means 50.0. The angle and
    // the 2D point below use the same form, while the 3D point takes plain numbers.
    ADD(PF_Param_FIX_SLIDER, "Opacity", 2,
        (def.u.fd.valid_max = 100 << 16, def.u.fd.slider_max = 100 << 16, def.u.fd.dephault = 50 << 16,
         def.u.fd.display_flags = PF_ValueDisplayFlag_PERCENT, def.u.fd.precision = 1));
    ADD(PF_Param_FLOAT_SLIDER, "Gamma", 3,
        (def.u.fs_d.valid_min = 0.1f, def.u.fs_d.valid_max = 10.0f, def.u.fs_d.slider_min = 0.1f,
         def.u.fs_d.slider_max = 10.0f, def.u.fs_d.dephault = 2.2f, def.u.fs_d.precision = 2));
    ADD(PF_Param_ANGLE, "Angle", 4, (def.u.ad.dephault = 45 << 16));
    ADD(PF_Param_CHECKBOX, "Invert", 5, (def.u.bd.dephault = 1, def.u.bd.u.nameptr = "On"));
    ADD(PF_Param_COLOR, "Key Color", 6, (def.u.cd.dephault = PF_Pixel{255, 0, 255, 0}));
    ADD(PF_Param_POINT, "Center", 7, (def.u.td.x_dephault = 50 << 16, def.u.td.y_dephault = 25 << 16));
    // Choices count from 1, so the default 2 is "Screen".
    ADD(PF_Param_POPUP, "Mode", 8, (def.u.pd.num_choices = 3, def.u.pd.dephault = 2, def.u.pd.u.namesptr = "Normal|Screen|Add",
                                    def.flags = PF_ParamFlag_SUPERVISE));
    // Both groups hold a slider named "Amount", so a name alone does not tell parameters 10 and 13
    // apart; their defaults, 10 and 20, do. Group starts and ends take up indexes as well.
    ADD(PF_Param_GROUP_START, "First", 9, (void)0);
    ADD(PF_Param_FLOAT_SLIDER, "Amount", 10, (def.u.fs_d.valid_max = 100, def.u.fs_d.dephault = 10));
    ADD(PF_Param_GROUP_END, "", 11, (void)0);
    ADD(PF_Param_GROUP_START, "Second", 12, (void)0);
    ADD(PF_Param_FLOAT_SLIDER, "Amount", 13, (def.u.fs_d.valid_max = 100, def.u.fs_d.dephault = 20));
    ADD(PF_Param_GROUP_END, "", 14, (void)0);
    ADD(PF_Param_LAYER, "Map Layer", 15, (def.u.ld.dephault = PF_LayerDefault_NONE));
    ADD(PF_Param_POINT_3D, "Position", 16,
        (def.u.point3d_d.x_dephault = 50, def.u.point3d_d.y_dephault = 50, def.u.point3d_d.z_dephault = 10));
#undef ADD
    // The 16 parameters added above and the input layer at index 0 make 17. A new ADD needs
    // kFakeParamCount raised with it, which also sizes the seen array.
    out_data->num_params = kFakeParamCount;
    return err;
}

// Copies the overlap of two worlds of one depth, row by row.
void copyWorld(const PF_LayerDef* from, PF_LayerDef* to, int bytesPerPixel)
{
    // Taking the smaller of each dimension keeps the copy inside both worlds. Each world steps by
    // its own rowbytes, which may exceed the pixels' size: a 16 pixel row at 4 bytes copies 64
    // bytes and leaves the rest of the row alone.
    const int width = from->width < to->width ? from->width : to->width;
    const int height = from->height < to->height ? from->height : to->height;
    for (int y = 0; y < height; ++y)
        std::memcpy(reinterpret_cast<char*>(to->data) + static_cast<long>(y) * to->rowbytes,
                    reinterpret_cast<const char*>(from->data) + static_cast<long>(y) * from->rowbytes,
                    static_cast<size_t>(width) * bytesPerPixel);
}

int bytesPerPixelOf(PF_InData* in_data, const PF_LayerDef* world)
{
    const void* suite = nullptr;
    int bytes = 4;
    if (!in_data->pica_basicP->AcquireSuite(kPFWorldSuite, kPFWorldSuiteVersion2, &suite) && suite) {
        PF_PixelFormat format = 0;
        static_cast<const PF_WorldSuite2*>(suite)->PF_GetPixelFormat(world, &format);
        // Four channels of 16 bits make 8 bytes and four floats make 16; another format counts as
        // 8-bit ARGB with 4. That is also the answer when the suite cannot be had.
        bytes = format == PF_PixelFormat_ARGB64 ? 8 : format == PF_PixelFormat_ARGB128 ? 16 : 4;
        in_data->pica_basicP->ReleaseSuite(kPFWorldSuite, kPFWorldSuiteVersion2);
    }
    return bytes;
}

// Reads every parameter once, as the renderers do; the first error wins.
PF_Err readParams(PF_InData* in_data)
{
    PF_Err first = PF_Err_NONE;
    // Starts at 1 because index 0 is the input layer, which the render paths get by other means.
    for (int i = 1; i < kFakeParamCount; ++i) {
        PF_ParamDef def;
        std::memset(&def, 0, sizeof(def));
        PF_Err err = in_data->inter.checkout_param(in_data->effect_ref, i, in_data->current_time, in_data->time_step,
                                                   in_data->time_scale, &def);
        if (err) {
            // A refused parameter was never taken, so it is not checked in. The loop goes on, so
            // one refusal does not keep later parameters from being read.
            if (!first)
                first = err;
            continue;
        }
        // Copied while the parameter is still checked out. The copy is shallow, so a pointer
        // inside it should not be followed after the checkin.
        gControl.seen[i] = def;
        in_data->inter.checkin_param(in_data->effect_ref, &def);
    }
    return first;
}

PF_Err render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output)
{
    // A count of 99 is refused with a message, for the tool's error report.
    if (params[1]->u.sd.value == 99) {
        in_data->utils->ansi.sprintf(out_data->return_msg, "%s", "Count 99 is refused");
        out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
    PF_Err err = readParams(in_data);
    // The frame is copied even when a parameter was refused; the error is returned afterwards.
    copyWorld(&params[0]->u.ld, output, bytesPerPixelOf(in_data, &params[0]->u.ld));
    return err;
}

PF_Err smartPreRender(PF_InData* in_data, PF_PreRenderExtra* extra)
{
    PF_RenderRequest request = extra->input->output_request;
    PF_CheckoutResult result;
    std::memset(&result, 0, sizeof(result));
    // The first 0 is the checkout id that smartRender names to get the pixels, the second the
    // index of the input layer. The two calls must agree on the id.
    PF_Err err = extra->cb->checkout_layer(in_data->effect_ref, 0, 0, &request, in_data->current_time,
                                           in_data->time_step, in_data->time_scale, &result);
    if (err)
        return err;
    // The output covers just what the input can give, since the effect only copies.
    extra->output->result_rect = result.result_rect;
    extra->output->max_result_rect = result.max_result_rect;
    return PF_Err_NONE;
}

PF_Err smartRender(PF_InData* in_data, PF_SmartRenderExtra* extra)
{
    PF_EffectWorld* input = nullptr;
    PF_EffectWorld* output = nullptr;
    PF_Err err = extra->cb->checkout_layer_pixels(in_data->effect_ref, 0, &input);
    if (err)
        return err;
    err = extra->cb->checkout_output(in_data->effect_ref, &output);
    if (err)
        return err;
    // Reached only with both worlds in hand. As in render, a parameter error does not stop the
    // copy.
    PF_Err paramErr = readParams(in_data);
    copyWorld(input, output, bytesPerPixelOf(in_data, input));
    return paramErr;
}

// Hides or shows parameter `index` through the GP stream suites.
PF_Err setVisible(PF_InData* in_data, PF_ParamDef* params[], int index, bool visible)
{
    SPBasicSuite* basic = in_data->pica_basicP;
    // All start null because the results of the acquisitions are not looked at: a pointer still
    // null means that suite is missing, and the cleanup below goes by the same test.
    const void *utils = nullptr, *pfi = nullptr, *dyn = nullptr, *streams = nullptr, *effects = nullptr;
    basic->AcquireSuite(kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3, &utils);
    basic->AcquireSuite(kGPPFInterfaceSuite, kGPPFInterfaceSuiteVersion1, &pfi);
    basic->AcquireSuite(kGPDynamicStreamSuite, kGPDynamicStreamSuiteVersion2, &dyn);
    basic->AcquireSuite(kGPStreamSuite, kGPStreamSuiteVersion2, &streams);
    basic->AcquireSuite(kGPEffectSuite, kGPEffectSuiteVersion2, &effects);
    PF_Err err = (utils && pfi && dyn && streams && effects) ? PF_Err_NONE : PF_Err_BAD_CALLBACK_PARAM;
    if (!err) {
        GP_EffectRefH effect = nullptr;
        static_cast<const GP_PFInterfaceSuite1*>(pfi)->GP_GetNewEffectForEffect(0, in_data->effect_ref, &effect);
        GP_StreamRefH stream = nullptr;
        static_cast<const GP_StreamSuite2*>(streams)->GP_GetNewEffectStreamByIndex(0, effect, index, &stream);
        // The flag says hidden, so the value is the reverse of visible: 1 hides, 0 shows. The
        // stream was got from the effect and is disposed of before it.
        static_cast<const GP_DynamicStreamSuite2*>(dyn)->GP_SetDynamicStreamFlag(stream, GP_DynStreamFlag_HIDDEN,
                                                                                 0, visible ? 0 : 1);
        static_cast<const GP_StreamSuite2*>(streams)->GP_DisposeStream(stream);
        static_cast<const PF_ParamUtilsSuite3*>(utils)->PF_UpdateParamUI(in_data->effect_ref, index,
                                                                                  params[index]);
        static_cast<const GP_EffectSuite2*>(effects)->GP_DisposeEffect(effect);
    }
    // Runs on the error path too, so when only some suites were had, exactly those are given back,
    // last taken first.
    if (effects) basic->ReleaseSuite(kGPEffectSuite, kGPEffectSuiteVersion2);
    if (streams) basic->ReleaseSuite(kGPStreamSuite, kGPStreamSuiteVersion2);
    if (dyn) basic->ReleaseSuite(kGPDynamicStreamSuite, kGPDynamicStreamSuiteVersion2);
    if (pfi) basic->ReleaseSuite(kGPPFInterfaceSuite, kGPPFInterfaceSuiteVersion1);
    if (utils) basic->ReleaseSuite(kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3);
    return err;
}

} // namespace

// C linkage and default visibility let the host tests look this up by its plain name in the loaded
// library. The block stays the library's; callers must not free it or use it after unloading.
extern "C" __attribute__((visibility("default"))) FakeEffectControl* FakeEffectControlBlock()
{
    return &gControl;
}

extern "C" __attribute__((visibility("default"))) PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                                        PF_OutData* out_data, PF_ParamDef* params[],
                                                                        PF_LayerDef* output, void* extra)
{
    gControl.commands++;
    // Comes before the switch, so it applies to every command and not only to rendering.
    if (gControl.dropContext)
        TamrelPlatform::releaseCurrent();
    switch (cmd) {
    case PF_Cmd_ABOUT: return about(in_data, out_data);
    case PF_Cmd_GLOBAL_SETUP:
        // The version and smart are read from the control block here, so a test has to set them
        // before global setup.
        out_data->my_version = gControl.reportedVersion;
        out_data->out_flags = PF_OutFlag_DEEP_COLOR_AWARE;   // takes 16-bit worlds
        out_data->out_flags2 = gControl.smart ? PF_OutFlag2_SUPPORTS_SMART_RENDER : 0;
        return PF_Err_NONE;
    case PF_Cmd_PARAMS_SETUP: return paramsSetup(in_data, out_data);
    case PF_Cmd_RENDER: return render(in_data, out_data, params, output);
    case PF_Cmd_SMART_PRE_RENDER: return smartPreRender(in_data, static_cast<PF_PreRenderExtra*>(extra));
    case PF_Cmd_SMART_RENDER: return smartRender(in_data, static_cast<PF_SmartRenderExtra*>(extra));
    case PF_Cmd_USER_CHANGED_PARAM: {
        // Invert (5) shows or hides Angle (4).
        const bool visible = params[5]->u.bd.value != 0;
        return setVisible(in_data, params, 4, visible);
    }
    case PF_Cmd_EVENT:
        // Keeps the pointer and not what it points to, so it serves for comparison once the event
        // is over.
        gControl.eventExtra = extra;
        return PF_Err_NONE;
    default: return PF_Err_NONE;
    }
}
