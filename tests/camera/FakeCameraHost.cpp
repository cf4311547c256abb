/*
 * Plays the host's side of a camera query. The suite's entries are plain function pointers that
 * carry no object, so the constructor registers itself in `current` and the callbacks read their
 * answers and write their records there. Control runs from the basic suite in the in-data through
 * Acquire to the two query functions, and only the host built last can answer.
 */
#include "camera/FakeCameraHost.h"

#include <algorithm>
#include <cstring>

namespace CameraTest {

FakeCameraHost* FakeCameraHost::current = nullptr;

namespace {

int sEffect = 0;   // the effect reference is this object's address

A_Err ConvertEffectToCompTime(PF_ProgPtr ref, A_long time, A_u_long scale, A_Time* compTime)
{
    FakeCameraHost* host = FakeCameraHost::current;
    if (ref != reinterpret_cast<PF_ProgPtr>(&sEffect) || !compTime)
        return PF_Err_BAD_CALLBACK_PARAM;
    if (host->convertError != A_Err(0))
        return host->convertError;
    compTime->value = time + host->compTimeOffset;
    compTime->scale = scale;
    return A_Err(0);
}

A_Err GetEffectCameraMatrix(PF_ProgPtr ref, const A_Time* compTime, A_Matrix4* matrix, A_FpLong* distance,
                            A_short* planeWidth, A_short* planeHeight)
{
    FakeCameraHost* host = FakeCameraHost::current;
    host->cameraQueries++;
    if (ref != reinterpret_cast<PF_ProgPtr>(&sEffect))
        return PF_Err_BAD_CALLBACK_PARAM;
    // Recorded before the error is returned, so a test can check the time of a failing query too.
    if (compTime)
        host->askedTime = *compTime;
    if (host->cameraError != A_Err(0)) {
        // A failing host may still scribble on the outputs.
        std::memset(matrix, 0xFF, sizeof(*matrix));
        *distance = -1.0;
        return host->cameraError;
    }
    *matrix = host->camera.matrix;
    *distance = host->camera.distance;
    *planeWidth = static_cast<A_short>(host->camera.planeWidth);
    *planeHeight = static_cast<A_short>(host->camera.planeHeight);
    return A_Err(0);
}

// Only the two slots the camera needs are filled; calling another would jump to null.
const GP_PFInterfaceSuite1 kSuite = {nullptr, nullptr, ConvertEffectToCompTime, nullptr, GetEffectCameraMatrix};

SPErr Acquire(const char* name, A_long version, const void** suite)
{
    FakeCameraHost* host = FakeCameraHost::current;
    *suite = nullptr;
    if (host->suiteMissing || std::strcmp(name, kGPPFInterfaceSuite) != 0 ||
        version != kGPPFInterfaceSuiteVersion1)
        return kSPSuiteNotFoundError_Code;
    *suite = &kSuite;
    // Counted only when granted. The peak of acquired minus released shows nesting: two held
    // together give 2.
    host->acquired++;
    host->maxHeld = std::max(host->maxHeld, host->acquired - host->released);
    return 0;
}

SPErr Release(const char*, A_long)
{
    FakeCameraHost::current->released++;
    return 0;
}

} // namespace

FakeCameraHost::FakeCameraHost()
{
    current = this;
    mBasic.AcquireSuite = Acquire;
    mBasic.ReleaseSuite = Release;
    mInData.pica_basicP = &mBasic;
    mInData.effect_ref = reinterpret_cast<PF_ProgPtr>(&sEffect);
    mInData.current_time = 40;
    mInData.time_step = 20;
    mInData.time_scale = 600;
}

FakeCameraHost::~FakeCameraHost()
{
    // A host built later may have taken over, and it must stay registered.
    if (current == this)
        current = nullptr;
}

} // namespace CameraTest
