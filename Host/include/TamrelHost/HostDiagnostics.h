#pragma once
// Test knobs of the host: failures to inject and the counters that show
// whether a plug-in gives back what it takes.

#include <map>
#include <set>
#include <string>
#include <utility>

#include "HostApi.h"

namespace TamrelHost {

// (suite name, version)
using SuiteKey = std::pair<std::string, int>;

struct FailureInjection {
    // Suites the basic suite refuses (error, null suite).
    std::set<SuiteKey> missingSuites;
    // Suites the basic suite reports as acquired but hands back as null.
    std::set<SuiteKey> nullSuites;

    // add_param refuses the parameter that would get this index (the input
    // layer is 0, so the first added parameter is 1) with `addParamError`;
    // later calls are refused too. -1: off.
    int refuseAddParamAt = -1;
    PF_Err addParamError = PF_Err_OUT_OF_MEMORY;

    // checkout_param of this index fails, every time. -1: off.
    int failCheckoutParamIndex = -1;
    PF_Err checkoutParamIndexError = PF_Err_BAD_CALLBACK_PARAM;
    // The Nth checkout_param call (1-based, counted since the counters were
    // last reset) fails. 0: off.
    int failCheckoutParamCall = 0;
    PF_Err checkoutParamCallError = PF_Err_BAD_CALLBACK_PARAM;

    // Smart-render callbacks answer with these errors when not 0.
    PF_Err checkoutLayerError = PF_Err_NONE;
    PF_Err checkoutLayerPixelsError = PF_Err_NONE;
    PF_Err checkoutOutputError = PF_Err_NONE;

    // host_new_handle (callbacks and Handle suite) returns null.
    bool failHandleAllocation = false;
    // get_pixel_data8 and get_pixel_data16 refuse every world.
    bool failPixelData = false;

    void missingSuite(const std::string& name, int version) { missingSuites.insert({name, version}); }
    void nullSuite(const std::string& name, int version) { nullSuites.insert({name, version}); }
};

// Taken and given back.
struct Balance {
    int taken = 0;
    int returned = 0;
    int outstanding() const { return taken - returned; }
};

struct HostCounters {
    // Acquire / release per suite; refused acquisitions count in `refused`.
    std::map<SuiteKey, Balance> suites;
    std::map<SuiteKey, int> refused;
    // checkout_param / checkin_param per parameter index.
    std::map<int, Balance> params;
    // Check-ins of a definition the host did not hand out.
    int unmatchedCheckins = 0;
    // Every checkout_param call, failed ones included.
    int checkoutParamCalls = 0;
    // Host handles (callbacks and Handle suite), GP memory handles,
    // GP streams and effects.
    Balance handles;
    Balance memHandles;
    Balance streams;
    Balance effects;
    // Smart-render layer pixel checkouts and check-ins.
    Balance layerPixels;

    // Sum of outstanding suites over all names.
    int outstandingSuites() const;
    // Sum of outstanding parameter checkouts.
    int outstandingParams() const;
};

} // namespace TamrelHost
