#pragma once
// Test support: a small in-process host for calling the render road, the
// parameter readers and the smart-render commands directly, without loading
// a plug-in. It answers the basic suite (handle, iterateFloat, world, param
// utils, ANSI and the GP suites the effects hold or use for show/hide),
// the utility callbacks (pixel access, handles) and parameter checkout from a
// table, with counters and failure switches for tests.
//
// The callbacks have no user pointer, so one FakeHost is current at a time
// (the last one made); it serves every thread.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "HostApi.h"

namespace TamrelTest {

class FakeHost {
public:
    FakeHost();
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    static FakeHost* current();

    PF_InData* inData() { return &mInData; }
    PF_OutData* outData() { return &mOutData; }

    // Parameters: index 0 is the input layer. params() is the array a
    // command receives.
    void setParams(const std::vector<PF_ParamDef>& params);
    PF_ParamDef& param(int index) { return mParams.at(static_cast<size_t>(index)); }
    PF_ParamDef** params();
    // The input layer parameter points at `world`.
    void setInputLayer(PF_LayerDef* world);

    // The format PF_GetPixelFormat reports for a world (default 8-bit).
    std::map<const PF_LayerDef*, PF_PixelFormat> worldFormats;

    // Failure switches.
    std::set<std::string> missingSuites;          // AcquireSuite fails for these names
    std::map<int, PF_Err> checkoutErrors;         // checkout_param of an index fails
    std::map<int, PF_Err> checkinErrors;          // checkin_param of an index fails
    bool failNewHandle = false;
    PF_Err iterateError = PF_Err_NONE;
    bool failStreams = false;                     // GP_GetNewEffectStreamByIndex fails
    bool failStreamFlags = false;                 // GP_GetDynamicStreamFlags fails

    // Smart render.
    PF_Err checkoutLayerError = PF_Err_NONE;
    PF_CheckoutResult checkoutLayerResult{};
    PF_RenderRequest lastRequest{};
    PF_Err checkoutPixelsError = PF_Err_NONE;
    PF_Err checkoutOutputError = PF_Err_NONE;
    PF_LayerDef* smartInput = nullptr;
    PF_LayerDef* smartOutput = nullptr;
    PF_PreRenderExtra* preRenderExtra(PF_PreRenderInput* input, PF_PreRenderOutput* output);
    PF_SmartRenderExtra* smartRenderExtra();

    // What happened.
    std::vector<int> checkedOut;                  // indices, in order
    std::vector<int> checkedIn;
    std::map<std::string, int> suitesHeld;        // acquired minus released, by name
    std::vector<std::string> suitesAcquired;      // in order
    int liveHandles = 0;
    int handlesMade = 0;
    std::map<int, bool> hidden;                   // HIDDEN flag per parameter stream
    std::vector<std::pair<int, bool>> flagChanges; // (index, set)
    int streamsDisposed = 0;
    int nullStreamsDisposed = 0;
    int flagReads = 0;
    std::vector<int> updatedUI;
    int smartCheckouts = 0;

    bool allSuitesReleased() const;

private:
    friend struct FakeHostCallbacks;

    PF_InData mInData;
    PF_OutData mOutData;
    PF_UtilCallbacks mUtils;
    SPBasicSuite mBasic;
    std::vector<PF_ParamDef> mParams;
    std::vector<PF_ParamDef*> mParamPointers;
    PF_PreRenderCallbacks mPreRenderCallbacks;
    PF_PreRenderExtra mPreRenderExtra;
    PF_SmartRenderCallbacks mSmartCallbacks;
    PF_SmartRenderInput mSmartInput;
    PF_SmartRenderExtra mSmartExtra;
};

// Parameter definitions for the table of a test.
PF_ParamDef LayerParam(PF_LayerDef* world);
PF_ParamDef PopupParam(int value);
PF_ParamDef CheckboxParam(int value);
PF_ParamDef ColorParam(unsigned char alpha, unsigned char red, unsigned char green, unsigned char blue);
PF_ParamDef PointParam(PF_Fixed x, PF_Fixed y);
PF_ParamDef Point3DParam(double x, double y, double z);
PF_ParamDef AngleParam(PF_Fixed degrees);
PF_ParamDef SliderParam(int value);
PF_ParamDef FixSliderParam(PF_Fixed value);
PF_ParamDef FloatSliderParam(double value);

} // namespace TamrelTest
