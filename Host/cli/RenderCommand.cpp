// render: one frame through the plug-in, from a PNG or the sample frame to a PNG.
#include <iostream>

#include "Commands.h"
#include "FrameSetup.h"
#include "ResultOutput.h"
#include "TamrelHost/PluginLocator.h"

namespace TamrelCli {

int runRender(const RenderOptions& options)
{
    // The input first: a bad file is reported before the plug-in is loaded.
    TamrelHost::World full = loadFullInput(options);

    // An output that cannot be written is found now, not after the render;
    // and before the plug-in loads, so that nothing it or its loading
    // prints comes ahead of the picture where the picture shares standard
    // error.
    const std::string output = options.output.empty()
                                   ? TamrelHost::deliverableOf(TamrelHost::resolvePlugin(options.plugin)) + ".png"
                                   : options.output;
    const auto picture = openPicture(output);
    PluginSession session(options.plugin);
    TamrelHost::EffectInstance& instance = session.instance();
    FrameWorlds worlds = configureSession(session, options, full);

    session.clearMessage();
    const PF_Err err = instance.renderFrame(worlds.input, worlds.output);
    if (options.verbose)
        for (const std::string& line : instance.callLog())
            std::cerr << "  " << line << "\n";
    session.check(err, instance.usesSmartRender() ? "SMART_RENDER" : "RENDER");
    session.setDown();
    writePicture(*picture, output, worlds.output);
    return 0;
}

} // namespace TamrelCli
