#pragma once

#include "TamrelNamespace.h"
#include "HostApi.h"

TAMREL_BEGIN_NAMESPACE

class EffectPainterStyle;

// Draws the logo panel: the host's background over the control area, the
// logo mark and the link text, through the host's drawing suites.
class SorrelLogoPainter {
public:
    // Draws for a draw event of the control area; 0 without drawing for any
    // other area. Returns the error of the drawing suites' acquisition, of
    // the drawing reference or of the supplier; a missing custom-UI or app
    // suite is thrown as 13. Marks the event handled once the suites were
    // acquired.
    static PF_Err DrawEvent(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output,
                            PF_EventExtra* extra);

    // The panel colours, read from the host at the first call and kept
    // while the plug-in is loaded.
    static EffectPainterStyle* style(PF_InData* in_data);
};

TAMREL_END_NAMESPACE
