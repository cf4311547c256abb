/*
 * After each OpenGL call made through glbinding, a callback counts the call if a GLCallCounter
 * lives, then asks the driver for an error. An error goes to the running test as a failure, or to
 * a separate tally while an ExpectGLErrors lives. The state is global to the program: a mutex
 * guards the call counts and the install flag, and atomics hold the error tallies.
 */
#include "support/GLErrorHook.h"

#include <glbinding/AbstractFunction.h>
#include <glbinding/Binding.h>
#include <glbinding/CallbackMask.h>
#include <glbinding/FunctionCall.h>
#include <glbinding/callbacks.h>
#include <glbinding/gl33core/gl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace TamrelTest {

namespace {

std::mutex gMutex;
std::map<std::string, int>* gCounts = nullptr;   // while a GLCallCounter lives
std::atomic<int> gErrors{0};
// A count rather than a flag, so that scopes can overlap.
std::atomic<int> gExpecting{0};
std::atomic<int> gExpectedSeen{0};
bool gInstalled = false;

// glGetError is left out because AfterCall calls it itself and would otherwise trigger itself
// without end. It is therefore missing from the call counts too.
void EnableForCurrentContext()
{
    glbinding::setCallbackMaskExcept(glbinding::CallbackMask::After, {"glGetError"});
}

void AfterCall(const glbinding::FunctionCall& call)
{
    const char* name = call.function ? call.function->name() : "?";
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gCounts)
            ++(*gCounts)[name];
    }
    // Reading the error also clears it, so code under test that calls glGetError afterwards no
    // longer finds it.
    const gl::GLenum error = gl33core::glGetError();
    if (error != gl::GL_NO_ERROR && gExpecting.load() > 0) {
        ++gExpectedSeen;
        return;
    }
    if (error != gl::GL_NO_ERROR) {
        ++gErrors;
        ADD_FAILURE() << "OpenGL error 0x" << std::hex << static_cast<unsigned>(error) << " after " << name;
    }
}

} // namespace

void InstallGLErrorHook()
{
    std::lock_guard<std::mutex> lock(gMutex);
    // A repeated call just sets the mask again; the callbacks are registered once.
    if (gInstalled) {
        EnableForCurrentContext();
        return;
    }
    gInstalled = true;
    glbinding::setAfterCallback(AfterCall);
    EnableForCurrentContext();
    // Each context has its own callback mask: set it whenever one is used.
    glbinding::Binding::addContextSwitchCallback([](glbinding::ContextHandle) { EnableForCurrentContext(); });
}

int GLErrorCount()
{
    return gErrors.load();
}

// Resets the shared tally, so an inner scope also restarts the count an outer one sees.
ExpectGLErrors::ExpectGLErrors()
{
    gExpectedSeen = 0;
    ++gExpecting;
}

ExpectGLErrors::~ExpectGLErrors()
{
    --gExpecting;
}

int ExpectGLErrors::seen() const
{
    return gExpectedSeen.load();
}

// Drops the counts of a counter that still lives.
GLCallCounter::GLCallCounter()
{
    std::lock_guard<std::mutex> lock(gMutex);
    delete gCounts;
    gCounts = new std::map<std::string, int>();
}

GLCallCounter::~GLCallCounter()
{
    std::lock_guard<std::mutex> lock(gMutex);
    delete gCounts;
    gCounts = nullptr;
}

// Uses find, so asking for a function that was never called adds no entry to counts().
int GLCallCounter::count(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gCounts)
        return 0;
    auto found = gCounts->find(name);
    return found == gCounts->end() ? 0 : found->second;
}

int GLCallCounter::total() const
{
    std::lock_guard<std::mutex> lock(gMutex);
    int sum = 0;
    if (gCounts)
        for (const auto& entry : *gCounts)
            sum += entry.second;
    return sum;
}

std::map<std::string, int> GLCallCounter::counts() const
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gCounts ? *gCounts : std::map<std::string, int>();
}

} // namespace TamrelTest
