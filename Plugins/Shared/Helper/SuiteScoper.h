#pragma once

#include "TamrelNamespace.h"
#include "HostApi.h"
#include "Helper/ReturnMessage.h"

TAMREL_BEGIN_NAMESPACE

// Holds one host suite for the length of a scope: acquired by name and
// version at construction, released by the same name and version at
// destruction (also while an exception unwinds). A suite the host cannot
// give, or gives as a null pointer, is thrown as host error 13.
template <typename T>
class SuiteScoper {
public:
    SuiteScoper(const PF_InData* in_data, const char* name, int version,
                PF_OutData* out_data = nullptr, const char* message = nullptr)
        : mBasicSuite(in_data ? in_data->pica_basicP : nullptr), mSuiteName(name), mSuiteVersion(version)
    {
        if (!acquire()) {
            if (out_data)
                WriteReturnMessage(const_cast<PF_InData*>(in_data), out_data,
                                   message ? message : "Not able to acquire FX Suite.");
            throw static_cast<int>(kSPSuiteNotFoundError_Code);
        }
    }

    SuiteScoper(SPBasicSuite* basic, const char* name, int version)
        : mBasicSuite(basic), mSuiteName(name), mSuiteVersion(version)
    {
        if (!acquire())
            throw static_cast<int>(kSPSuiteNotFoundError_Code);
    }

    ~SuiteScoper()
    {
        if (mSuite)
            mBasicSuite->ReleaseSuite(mSuiteName, mSuiteVersion);
    }

    SuiteScoper(const SuiteScoper&) = delete;
    SuiteScoper& operator=(const SuiteScoper&) = delete;

    const T* operator->() const { return mSuite; }
    const T* get() const { return mSuite; }

private:
    bool acquire()
    {
        if (!mBasicSuite || !mBasicSuite->AcquireSuite)
            return false;
        const void* suite = nullptr;
        if (mBasicSuite->AcquireSuite(mSuiteName, mSuiteVersion, &suite) != 0)
            return false;
        if (!suite) {
            // Success with no suite: nothing was handed out, nothing to release.
            return false;
        }
        mSuite = static_cast<const T*>(suite);
        return true;
    }

    const T* mSuite = nullptr;
    SPBasicSuite* mBasicSuite;
    const char* mSuiteName;
    int mSuiteVersion;
};

// The four plain functions in the host SDK's style; they report through
// their result, the display-error flag and return_msg, and never throw.
PF_Err AcquireSuite(PF_InData* in_data, PF_OutData* out_data, const char* name, int version,
                    const char* message, void** suite);
PF_Err ReleaseSuite(PF_InData* in_data, PF_OutData* out_data, const char* name, int version,
                    const char* message);

TAMREL_END_NAMESPACE
