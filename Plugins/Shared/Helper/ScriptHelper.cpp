#include "Helper/ScriptHelper.h"

#include "Helper/SuiteScoper.h"

#include <cstring>

TAMREL_BEGIN_NAMESPACE

namespace {

// Owns one memory handle the host gave back: unlocks it if it was locked and
// frees it when the scope ends, whichever way it ends. A null handle is left
// alone.
class MemHandleHolder {
public:
    MemHandleHolder(const GP_MemorySuite1* suite, GP_MemHandle handle) : mSuite(suite), mHandle(handle) {}
    ~MemHandleHolder()
    {
        if (!mHandle)
            return;
        if (mLocked && mSuite->GP_UnlockMemHandle)
            mSuite->GP_UnlockMemHandle(mHandle);
        if (mSuite->GP_FreeMemHandle)
            mSuite->GP_FreeMemHandle(mHandle);
    }
    MemHandleHolder(const MemHandleHolder&) = delete;
    MemHandleHolder& operator=(const MemHandleHolder&) = delete;

    // The handle's bytes, or null when there is no handle or it cannot be
    // locked.
    const char* lock()
    {
        if (!mHandle || mLocked || !mSuite->GP_LockMemHandle)
            return nullptr;
        void* data = nullptr;
        if (mSuite->GP_LockMemHandle(mHandle, &data) != 0)
            return nullptr;
        mLocked = true;
        return static_cast<const char*>(data);
    }

    // The text in the locked handle up to its terminating zero, read no
    // further than the handle's size when the host reports it.
    std::string text(const char* data) const
    {
        if (!data)
            return std::string();
        A_u_long size = 0;
        if (mSuite->GP_GetMemHandleSize && mSuite->GP_GetMemHandleSize(mHandle, &size) == 0)
            return std::string(data, strnlen(data, size));
        return std::string(data);
    }

private:
    const GP_MemorySuite1* mSuite;
    GP_MemHandle mHandle;
    bool mLocked = false;
};

}  // namespace

std::string ScriptHelper::RunSriptAndGetStringResult(SPBasicSuite* basic, const char* script)
{
    SuiteScoper<GP_UtilitySuite5> utility(basic, kGPUtilitySuite, kGPUtilitySuiteVersion5);
    SuiteScoper<GP_MemorySuite1> memory(basic, kGPMemorySuite, kGPMemorySuiteVersion1);
    if (!utility->GP_ExecuteScript)
        return std::string();

    GP_MemHandle resultH = nullptr;
    GP_MemHandle errorH = nullptr;
    utility->GP_ExecuteScript(0, script, false, &resultH, &errorH);

    // Declared after the suites, so the handles are freed before the suites
    // are released.
    MemHandleHolder result(memory.get(), resultH);
    MemHandleHolder error(memory.get(), errorH);
    const char* resultText = result.lock();
    error.lock();  // the error text is not used
    return result.text(resultText);
}

std::string ScriptHelper::TrimStringWhiteSpaces(std::string const& text)
{
    static const char kWhiteSpace[] = " \t\n\v\f\r";
    const std::string::size_type first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos)
        return std::string();
    const std::string::size_type last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

TAMREL_END_NAMESPACE
