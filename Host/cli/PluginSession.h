#pragma once
// One plug-in loaded for one verb: the library, an effect instance and the
// global set-up, with set-down when the session ends.

#include <memory>
#include <string>

#include "TamrelHost/EffectInstance.h"
#include "TamrelHost/HostError.h"

namespace TamrelCli {

// A command that answered with an error: exit code 1, message names it.
class PluginError : public TamrelHost::HostError {
public:
    using HostError::HostError;
};

class PluginSession {
public:
    // Resolves and loads the plug-in; throws HostError.
    explicit PluginSession(const std::string& nameOrPath);
    // Sends GLOBAL_SETDOWN if set-up succeeded.
    ~PluginSession();

    TamrelHost::EffectInstance& instance() { return *mInstance; }
    const std::string& deliverable() const { return mLibrary->deliverable(); }

    // Empties return_msg and the display-error flag before a command, so a
    // message read afterwards is the command's own.
    void clearMessage();
    // GLOBAL_SETUP; throws PluginError on an error.
    void setUp();
    // PARAMS_SETUP; throws PluginError on an error.
    void setUpParams();
    // Throws PluginError when `err` is not 0, naming the command.
    void check(PF_Err err, const char* command);
    // GLOBAL_SETDOWN now; throws PluginError on an error.
    void setDown();

private:
    std::shared_ptr<TamrelHost::PluginLibrary> mLibrary;
    std::unique_ptr<TamrelHost::EffectInstance> mInstance;
    bool mSetUp = false;
};

// "516 (PF_Err_BAD_CALLBACK_PARAM)"
std::string errorText(PF_Err err);

} // namespace TamrelCli
