#pragma once
// Logs one suite call on the active host when it returns.

#include <string>

#include "TamrelHost/DrawbotHost.h"

namespace TamrelHost {
namespace detail {

class CallRecord {
public:
    // Checks that `suite` is held and starts the log entry of `function`.
    CallRecord(DrawbotHost& host, const char* suite, const char* function) : mHost(host)
    {
        mCall.function = function;
        host.requireSuite(suite, function);
    }

    DrawbotCall& call() { return mCall; }
    void object(int id) { mCall.objects.push_back(id); }
    void arg(double value) { mCall.args.push_back(value); }
    void colour(const DRAWBOT_ColorRGBA* c)
    {
        if (c) {
            arg(c->red);
            arg(c->green);
            arg(c->blue);
            arg(c->alpha);
        }
    }

    // True (with the error stored) when a test asked this call to fail.
    bool injected(A_long* err) { return mHost.injectedFailure(mCall.function, err); }

    A_long done(A_long err)
    {
        mCall.result = err;
        mHost.log(mCall);
        return err;
    }

private:
    DrawbotHost& mHost;
    DrawbotCall mCall;
};

} // namespace detail
} // namespace TamrelHost
