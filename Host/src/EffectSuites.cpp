// The effect instance's side of the basic suite: acquire and release by
// name and version, with the test knobs and counters.
#include "HostInternals.h"
#include "TamrelHost/DrawbotHost.h"
#include "TamrelHost/EffectInstance.h"

namespace TamrelHost {

SPErr EffectInstance::acquireSuite(const char* name, A_long version, const void** suite)
{
    if (suite)
        *suite = nullptr;
    if (!name || !suite) {
        log("AcquireSuite with a null argument");
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    const SuiteKey key{name, version};
    const std::string what = std::string("\"") + name + "\" " + std::to_string(version);
    if (mFailures.missingSuites.count(key)) {
        mCounters.refused[key]++;
        log("AcquireSuite " + what + " refused (injected)");
        return kSPSuiteNotFoundError_Code;
    }
    if (mFailures.nullSuites.count(key)) {
        mCounters.refused[key]++;
        log("AcquireSuite " + what + " succeeds with a null suite (injected)");
        return PF_Err_NONE;
    }
    // The panel suites come from the instance's drawing host, which may
    // have been told to miss one.
    const bool panelSuite = DrawbotHost::provides(name, version);
    if (panelSuite)
        mDrawbot->makeActive();
    const void* found = panelSuite ? mDrawbot->acquireSuite(name, version) : detail::findSuite(name, version);
    if (!found) {
        mCounters.refused[key]++;
        log("AcquireSuite " + what + " refused: unknown suite");
        return kSPSuiteNotFoundError_Code;
    }
    mCounters.suites[key].taken++;
    log("AcquireSuite " + what);
    *suite = found;
    return PF_Err_NONE;
}

SPErr EffectInstance::releaseSuite(const char* name, A_long version)
{
    if (!name) {
        log("ReleaseSuite with a null name");
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    const SuiteKey key{name, version};
    const std::string what = std::string("\"") + name + "\" " + std::to_string(version);
    if (DrawbotHost::provides(name, version)) {
        mDrawbot->releaseSuite(name, version);
    } else if (!detail::findSuite(name, version)) {
        log("ReleaseSuite " + what + " refused: unknown suite");
        return kSPSuiteNotFoundError_Code;
    }
    // Counted even when it was never acquired: the balance then shows it.
    mCounters.suites[key].returned++;
    log("ReleaseSuite " + what);
    return PF_Err_NONE;
}

A_long EffectInstance::registerWithGP(const char* name)
{
    mRegisteredNames.push_back(name ? name : "");
    const A_long id = mNextPluginId++;
    log(std::string("GP_RegisterWithGP \"") + (name ? name : "") + "\" -> " + std::to_string(id));
    return id;
}

} // namespace TamrelHost
