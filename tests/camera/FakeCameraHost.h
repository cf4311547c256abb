#pragma once
// A minimal host for the camera: a basic suite that hands out "GP PF
// Interface Suite" 1 (or refuses it), answering the camera and time queries
// from fields the test sets, and recording what it was asked.

#include <string>

#include "HostApi.h"
#include "TamrelHost/EffectInstance.h"

namespace CameraTest {

class FakeCameraHost {
public:
    FakeCameraHost();
    ~FakeCameraHost();
    FakeCameraHost(const FakeCameraHost&) = delete;
    FakeCameraHost& operator=(const FakeCameraHost&) = delete;

    PF_InData* inData() { return &mInData; }

    // What the camera query reports.
    TamrelHost::HostCamera camera;
    A_Err cameraError = A_Err(0);
    // The time conversion: comp time = effect time + offset (in the effect's
    // scale), or an error that writes nothing.
    A_long compTimeOffset = 0;
    A_Err convertError = A_Err(0);
    // The suite is refused.
    bool suiteMissing = false;

    // What happened.
    int acquired = 0;
    int released = 0;
    int maxHeld = 0;
    int cameraQueries = 0;
    A_Time askedTime{-1, 0};

    static FakeCameraHost* current;

private:
    PF_InData mInData{};
    SPBasicSuite mBasic{};
};

} // namespace CameraTest
