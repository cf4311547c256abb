/*
 * Plays the host for the panel tests: it fills the input record with static callbacks and records
 * what is asked of them. The suite callbacks carry no host pointer, so all four find their object
 * through sCurrent, which the constructor sets and the destructor clears. A suite request passes
 * the missing list first, then the drawing host, then the ANSI suite kept here. The host built
 * last receives the calls, so tests keep one alive at a time.
 */
#include "FakePanelHost.h"

#include "PanelTestSupport.h"

#include <cstdio>
#include <cstring>

FakePanelHost* FakePanelHost::sCurrent = nullptr;

namespace {

// setMissing and the suite log share this spelling, so a test can build a log entry from a sign,
// the name, a slash and the version.
std::string Key(const char* name, A_long version)
{
    return std::string(name ? name : "") + "/" + std::to_string(version);
}

// Cuts the text to PF_MAX_EFFECT_MSG_LEN characters plus the terminator; the buffer must have that
// much room.
int HostSprintf(A_char* buffer, const A_char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, PF_MAX_EFFECT_MSG_LEN + 1, format, args);
    va_end(args);
    return n;
}

A_char* HostStrcpy(A_char* dst, const A_char* src)
{
    return std::strcpy(dst, src);
}

} // namespace

FakePanelHost::FakePanelHost()
{
    sCurrent = this;
    mBasic.AcquireSuite = AcquireSuite;
    mBasic.ReleaseSuite = ReleaseSuite;
    mUtils.ansi.sprintf = HostSprintf;
    mUtils.ansi.strcpy = HostStrcpy;
    mIn.pica_basicP = &mBasic;
    mIn.utils = &mUtils;
    mIn.inter.add_param = AddParam;
    mIn.inter.register_ui = RegisterUI;
    mIn.effect_ref = reinterpret_cast<PF_ProgPtr>(this);
    mDrawbot.setBackgroundColor(kHostPanelColour);
}

FakePanelHost::~FakePanelHost()
{
    // A host built later has taken over sCurrent and must keep it when this one goes.
    if (sCurrent == this)
        sCurrent = nullptr;
}

void FakePanelHost::setMissing(const char* name, A_long version, bool missing)
{
    if (missing)
        mMissing.insert(Key(name, version));
    else
        mMissing.erase(Key(name, version));
}

int FakePanelHost::outstandingSuites() const
{
    return mOtherOutstanding + mDrawbot.outstanding();
}

SPErr FakePanelHost::AcquireSuite(const char* name, A_long version, const void** suite)
{
    FakePanelHost* host = sCurrent;
    *suite = nullptr;
    if (!host)
        return kSPSuiteNotFoundError_Code;
    // Logged before any check, so a refused request leaves a "+" entry too.
    host->mSuiteLog.push_back("+" + Key(name, version));
    if (host->mMissing.count(Key(name, version)))
        return kSPSuiteNotFoundError_Code;
    if (TamrelHost::DrawbotHost::provides(name, version)) {
        *suite = host->mDrawbot.acquireSuite(name, version);
        return *suite ? 0 : kSPSuiteNotFoundError_Code;
    }
    if (std::strcmp(name, kPFANSISuite) == 0 && version == kPFANSISuiteVersion1) {
        *suite = &host->mUtils.ansi;
        ++host->mOtherOutstanding;
        return 0;
    }
    return kSPSuiteNotFoundError_Code;
}

SPErr FakePanelHost::ReleaseSuite(const char* name, A_long version)
{
    FakePanelHost* host = sCurrent;
    if (!host)
        return kSPSuiteNotFoundError_Code;
    host->mSuiteLog.push_back("-" + Key(name, version));
    // False means the suite is not one of the drawing host's, which leaves the ANSI suite counted
    // here.
    if (host->mDrawbot.releaseSuite(name, version))
        return 0;
    if (std::strcmp(name, kPFANSISuite) == 0 && version == kPFANSISuiteVersion1)
        --host->mOtherOutstanding;
    return 0;
}

PF_Err FakePanelHost::AddParam(PF_ProgPtr, PF_ParamIndex, PF_ParamDef* def)
{
    FakePanelHost* host = sCurrent;
    // A forced error returns before the parameter is recorded, whereas RegisterUI records its call
    // even when it fails.
    if (host->mAddParamResult)
        return host->mAddParamResult;
    host->mParams.push_back(*def);
    return PF_Err_NONE;
}

PF_Err FakePanelHost::RegisterUI(PF_ProgPtr, PF_CustomUIInfo* info)
{
    FakePanelHost* host = sCurrent;
    host->mRegistrations.push_back(*info);
    return host->mRegisterResult;
}
