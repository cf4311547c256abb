#pragma once
// Test support: every OpenGL call made through glbinding is followed by a
// glGetError check, and any error fails the running test with the name of
// the call. Install once per test program, after the first context exists;
// contexts made or switched to later get the hook too.
//
// The same hook can count calls by name for a scope (GLCallCounter), so that
// tests can see which GL work a command did or did not do.

#include <map>
#include <string>

namespace TamrelTest {

// Installs the hook (idempotent); call with a GL context current.
void InstallGLErrorHook();

// GL errors seen since the program started.
int GLErrorCount();

// While it lives, GL errors (of a test that makes the driver fail on
// purpose) are counted here instead of failing the test.
class ExpectGLErrors {
public:
    ExpectGLErrors();
    ~ExpectGLErrors();
    ExpectGLErrors(const ExpectGLErrors&) = delete;
    ExpectGLErrors& operator=(const ExpectGLErrors&) = delete;

    int seen() const;
};

// Counts the GL calls of every thread while it lives (one counter at a time).
class GLCallCounter {
public:
    GLCallCounter();
    ~GLCallCounter();
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    // Calls of one function, e.g. "glGenTextures".
    int count(const std::string& name) const;
    // All calls.
    int total() const;
    std::map<std::string, int> counts() const;
};

} // namespace TamrelTest
