// The 3D bevel plug-in: its description, parameters, render command, show/hide
// commands, the logo panel's events and the renderer singleton.
#include "BevelParamsSetup.h"
#include "EdgeRender.h"
#include "GL/PluginFrame.h"
#include "GL/SingletonRender.h"
#include "Panel/SorrelPaintHelper.h"
#include "ShowHideHandlers.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// Can be created during static initialisation because the constructor makes no OpenGL calls. The
// templates below take the variable itself as their argument, so it must stay a namespace-scope
// object.
EdgeRender* kRender = new EdgeRender();

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    return BevelParamsSetup(in_data, out_data);
}

// The command mask has to agree with the handlers below: show/hide and event commands are declared
// here and served there.
const PluginDescription kDescription =
    MakeDescription("Olm 3D Bevel", 1, 0, PF_OutFlag_CUSTOM_UI, PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG,
                    kClassicCommands | kShowHideCommands | CommandBit(PF_Cmd_EVENT));

const PluginHandlers kHandlers = [] {
    // The singleton defaults come first, and the assignments then replace or add the bevel's own
    // handlers.
    PluginHandlers h = SingletonHandlers<EdgeRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = RenderSingletonCommand<EdgeRender, kRender, Sampling::Single>;
    h.userChangedParam = ShowHideHandlers::UserChangedParam;
    h.updateParamsUI = ShowHideHandlers::UpdateParamsUI;
    h.event = SorrelPaintHelper::HandleEventCommand;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
