// panel: the plug-in's custom effect-controls panel drawn as the user sees
// it, into a PNG.
#include <iostream>
#include <vector>

#include "Commands.h"
#include "PluginSession.h"
#include "ResultOutput.h"
#include "TamrelHost/DrawbotHost.h"
#include "TamrelHost/PanelCanvas.h"
#include "TamrelHost/PanelEvent.h"
#include "TamrelHost/PluginLocator.h"

namespace TamrelCli {

namespace {

// The first parameter that shows a custom panel (PF_PUI_CONTROL), or -1.
int findPanelParam(const TamrelHost::EffectInstance& instance)
{
    // Parameter 0 is the input layer and is skipped. The caller uses the returned index as a
    // position in params().
    for (const TamrelHost::ParamRecord& param : instance.params())
        if (param.index > 0 && (param.def.ui_flags & PF_PUI_CONTROL))
            return param.index;
    return -1;
}

// The canvas as a picture for the host's PNG writer, so the panel goes
// where its path leads (links, pipes, devices) as a render does, and a
// failed write leaves no half-written file.
TamrelHost::World canvasPicture(const TamrelHost::PanelCanvas& canvas)
{
    TamrelHost::World picture(canvas.width(), canvas.height(), TamrelHost::Depth::Eight);
    // Passes the world's own row stride, so the copy does not rely on rows lying back to back.
    canvas.copyToArgb8(picture.row(0), picture.rowbytes());
    return picture;
}

} // namespace

PanelOptions parsePanelOptions(const std::vector<std::string>& args)
{
    PanelOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "-o" || option == "--output") {
            if (i + 1 >= args.size())
                throw UsageError(option + " needs a value");
            options.output = fileName(args[++i], option, "the default");
        } else if (option.rfind("--output=", 0) == 0) {
            // 9 is the length of "--output=". With nothing after the sign the rest is empty, and
            // fileName refuses it.
            options.output = fileName(option.substr(9), "--output", "the default");
        } else if (option == "-v" || option == "--verbose") {
            options.verbose = true;
        } else if (option == "-h" || option == "--help") {
            // The loop goes on after this, so a bad option later in the list is still reported.
            options.help = true;
        } else if (!option.empty() && option[0] == '-') {
            throw UsageError("unknown panel option \"" + option + "\"; accepted: -o/--output, -v/--verbose, -h/--help");
        } else if (options.plugin.empty()) {
            options.plugin = option;
        } else {
            throw UsageError("panel takes one PLUGIN, not also \"" + option + "\"");
        }
    }
    if (options.help)
        return options;
    if (options.plugin.empty())
        throw UsageError("panel takes a PLUGIN (a deliverable name or a path to a .so)");
    return options;
}

int runPanel(const PanelOptions& options)
{
    // An output that cannot be written is found before the panel is drawn,
    // and before the plug-in loads (as for render).
    const std::string output = options.output.empty()
                                   ? TamrelHost::deliverableOf(TamrelHost::resolvePlugin(options.plugin)) + "-panel.png"
                                   : options.output;
    const auto picture = openPicture(output);
    PluginSession session(options.plugin);
    TamrelHost::EffectInstance& instance = session.instance();
    session.setUp();
    session.setUpParams();
    const int index = findPanelParam(instance);
    // registerUICalls comes first in the condition, so it runs even when no parameter has a panel.
    // Both must hold: a registered interface and a parameter to draw. The message adds the second
    // reason only when the parameter is the one lacking.
    if (instance.registerUICalls() == 0 || index < 0)
        throw PluginError(session.deliverable() + " has no custom panel (no custom user interface registered"
                          + std::string(index < 0 ? ", no parameter with a panel" : "") + ")");
    const PF_ParamDef& def = instance.params()[static_cast<size_t>(index)].def;
    const int width = def.ui_width, height = def.ui_height;
    // The canvas below is made from this size, so zero or negative values have to stop here.
    if (width <= 0 || height <= 0)
        throw PluginError(session.deliverable() + ": the panel of parameter #" + std::to_string(index)
                          + " has no size (" + std::to_string(width) + "x" + std::to_string(height) + ")");

    TamrelHost::DrawbotHost& drawbot = instance.drawbot();
    TamrelHost::PanelCanvas canvas(width, height);
    // Colour channels run from 0 to 65535 and the canvas takes 0 to 1, so 65535 becomes 1.0 and
    // 32768 about 0.5. Alpha is fixed at 1, which gives the panel an opaque background.
    const PF_App_Color& background = drawbot.backgroundColor();
    canvas.clear(DRAWBOT_ColorRGBA{background.red / 65535.0f, background.green / 65535.0f,
                                   background.blue / 65535.0f, 1.0f});
    // Declared outside the block because they are read after the event has ended.
    PF_Err err = PF_Err_NONE;
    bool handled = false;
    {
        // The event refers to the canvas and the drawbot, both of which outlive it. The block ends
        // it before the problems are read and the plug-in is set down, so the handled flag has to
        // be copied out inside.
        TamrelHost::PanelEvent event(drawbot, &canvas, PF_Event_DRAW, PF_Rect{0, 0, width, height},
                                     PF_Window_EFFECT, PF_EA_CONTROL, index);
        session.clearMessage();
        err = instance.event(event.extra());
        handled = (event.record().evt_out_flags & PF_EO_HANDLED_EVENT) != 0;
    }
    // Printed before the error check, which may throw, so the log is there when the draw event
    // failed.
    if (options.verbose)
        for (const std::string& line : instance.callLog())
            std::cerr << "  " << line << "\n";
    session.check(err, "EVENT");
    // Only a warning: the canvas is written all the same, even if it shows nothing but the
    // background.
    if (!handled)
        std::cerr << "warning: " << session.deliverable() << " did not mark the draw event as handled\n";
    for (const std::string& problem : drawbot.problems())
        std::cerr << "warning: " << session.deliverable() << ": " << problem << "\n";
    // Comes before the picture is written, so a plug-in that fails its set-down ends the command
    // with an error and no panel is written.
    session.setDown();
    writePicture(*picture, output, canvasPicture(canvas));
    return 0;
}

} // namespace TamrelCli
