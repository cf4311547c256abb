// The layer reader of ParamHelper: it uploads pixels, so it lives with the
// GL base.
#include <cstring>

#include "GL/GLMainFrameBuffer.h"
#include "Helper/ParamHelper.h"

TAMREL_BEGIN_NAMESPACE

bool ParamHelper::ReadLayer(PF_InData* in_data, PF_OutData*, int index, unsigned& texture, Vec2& size,
                            float& multiplier16bit)
{
    if (!in_data || !in_data->inter.checkout_param)
        return false;
    PF_ParamDef def;
    std::memset(&def, 0, sizeof(def));
    const PF_Err err = in_data->inter.checkout_param(in_data->effect_ref, index, in_data->current_time,
                                                     in_data->time_step, in_data->time_scale, &def);
    if (err != PF_Err_NONE) {
        NoteError(err);
        return false;
    }

    // Checked in on every exit, an upload that throws included.
    struct CheckIn {
        PF_InData* in_data;
        PF_ParamDef* def;
        ~CheckIn()
        {
            if (in_data->inter.checkin_param)
                in_data->inter.checkin_param(in_data->effect_ref, def);
        }
    } checkIn{in_data, &def};

    if (def.param_type != PF_Param_LAYER)
        return false;
    PF_LayerDef* layer = &def.u.ld;
    const bool hasPixels = layer->data && layer->width > 0 && layer->height > 0;
    GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();
    if (hasPixels) {
        // Kept per parameter: the same size again reuses the texture.
        texture = frameBuffer->layerTexture(index).upload(PF_PixelFormat_ARGB32, layer, in_data);
        size.set(layer->width, layer->height);
    } else {
        // No layer chosen: a transparent texel, not texture 0.
        texture = frameBuffer->transparentTexture();
        size.set(0.0, 0.0);
    }
    multiplier16bit = 1.0f;
    return true;
}

TAMREL_END_NAMESPACE
