// list, about and params.
#include <iostream>

#include "Commands.h"
#include "ResultOutput.h"
#include "PluginSession.h"
#include "TamrelHost/ParamValues.h"
#include "TamrelHost/PluginLocator.h"

namespace TamrelCli {

namespace {

// Needs a session that is already set up. The text is the caller's own string, so it can still be
// used after the set-down.
std::string aboutText(PluginSession& session)
{
    std::string text;
    session.clearMessage();
    session.check(session.instance().about(&text), "ABOUT");
    return text;
}

// "Name vX.Y\rName" -> "Name vX.Y"
std::string aboutHeadline(const std::string& text)
{
    const size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

} // namespace

int runList()
{
    const auto plugins = TamrelHost::findPlugins();
    if (plugins.empty()) {
        // Joined with ':' as in PATH, so that the message shows every folder that was searched.
        std::string folders;
        for (const std::string& folder : TamrelHost::pluginFolders())
            folders += (folders.empty() ? "" : ":") + folder;
        std::cerr << "tamrel-host: no plug-ins in " << (folders.empty() ? "(no folder)" : folders) << "\n";
        return 1;
    }
    int failures = 0;
    for (const auto& plugin : plugins) {
        // A plug-in's failure is its line; a failure to print ends the list.
        std::string line;
        try {
            // The session lives inside the try block, so it is closed before the next plug-in is
            // loaded, also when a command throws.
            PluginSession session(plugin.path);
            session.setUp();
            const std::string headline = aboutHeadline(aboutText(session));
            session.setDown();
            // Built only after the set-down has passed; a plug-in that fails there is listed as an
            // error instead of with its headline.
            line = TamrelHost::printablePath(plugin.deliverable) + "\t" + headline + "\n";
        } catch (const std::exception& error) {
            ++failures;
            line = TamrelHost::printablePath(plugin.deliverable) + "\t(error: " + error.what() + ")\n";
        }
        printResult(line);
    }
    // Returns 1 and not the count, since an exit status keeps only 8 bits and 256 failures would
    // look like success.
    return failures ? 1 : 0;
}

int runAbout(const std::string& plugin)
{
    PluginSession session(plugin);
    session.setUp();
    std::string text = aboutText(session);
    session.setDown();
    // Plug-ins separate lines with '\r', which on a terminal would make each line overwrite the
    // one before.
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    printResult(text + "\n");
    return 0;
}

int runParams(const std::string& plugin)
{
    PluginSession session(plugin);
    session.setUp();
    session.setUpParams();
    // Printed before the set-down, while the instance still holds the parameters; an error from
    // the set-down therefore comes after the lines.
    for (const auto& param : session.instance().params())
        printResult(TamrelHost::formatParamLine(param) + "\n");
    session.setDown();
    return 0;
}

} // namespace TamrelCli
