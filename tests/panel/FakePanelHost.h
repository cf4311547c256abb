#pragma once
// A small host for the panel tests: input and output records whose basic
// suite hands out the stand-in host's drawing, custom-UI and app suites
// (TamrelHost::DrawbotHost, which logs every call), records added
// parameters and the custom-UI registration, and can leave suites out.

#include <set>
#include <string>
#include <vector>

#include "HostApi.h"
#include "TamrelHost/DrawbotHost.h"

class FakePanelHost {
public:
    FakePanelHost();
    ~FakePanelHost();
    FakePanelHost(const FakePanelHost&) = delete;
    FakePanelHost& operator=(const FakePanelHost&) = delete;

    PF_InData* in() { return &mIn; }
    PF_OutData* out() { return &mOut; }
    TamrelHost::DrawbotHost& drawbot() { return mDrawbot; }

    // Makes the basic suite refuse a suite (any suite, the drawing ones included).
    void setMissing(const char* name, A_long version, bool missing = true);
    // The host without a basic suite at all.
    void removeBasicSuite() { mIn.pica_basicP = nullptr; }

    const std::vector<PF_ParamDef>& addedParams() const { return mParams; }
    const std::vector<PF_CustomUIInfo>& registrations() const { return mRegistrations; }
    void setRegisterResult(PF_Err err) { mRegisterResult = err; }
    void setAddParamResult(PF_Err err) { mAddParamResult = err; }

    // Every acquisition and release through the basic suite, as "+name/version" and "-name/version".
    const std::vector<std::string>& suiteLog() const { return mSuiteLog; }
    // Acquisitions not yet released, over all suites.
    int outstandingSuites() const;

private:
    static SPErr AcquireSuite(const char* name, A_long version, const void** suite);
    static SPErr ReleaseSuite(const char* name, A_long version);
    static PF_Err AddParam(PF_ProgPtr, PF_ParamIndex, PF_ParamDef* def);
    static PF_Err RegisterUI(PF_ProgPtr, PF_CustomUIInfo* info);

    static FakePanelHost* sCurrent;

    TamrelHost::DrawbotHost mDrawbot;
    SPBasicSuite mBasic{};
    PF_UtilCallbacks mUtils{};
    PF_InData mIn{};
    PF_OutData mOut{};
    std::set<std::string> mMissing;
    std::vector<std::string> mSuiteLog;
    std::vector<PF_ParamDef> mParams;
    std::vector<PF_CustomUIInfo> mRegistrations;
    PF_Err mRegisterResult = PF_Err_NONE;
    PF_Err mAddParamResult = PF_Err_NONE;
    int mOtherOutstanding = 0;
};
