#pragma once
// How the host tests steer the fake effect and read what it saw.

#include "HostApi.h"

// Parameters with the input layer.
enum { kFakeParamCount = 17 };


struct FakeEffectControl {
    int commands = 0;
    bool smart = false;              // report PF_OutFlag2_SUPPORTS_SMART_RENDER
    bool dropContext = false;        // leave no EGL context current
    A_u_long reportedVersion = 0x80001;
    PF_ParamDef seen[kFakeParamCount] = {};   // last values read at render
    void* eventExtra = nullptr;               // the extra of the last event
};

extern "C" typedef FakeEffectControl* (*FakeEffectControlFunc)();
