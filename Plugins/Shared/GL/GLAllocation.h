#pragma once
// Checks that a GL allocation really happened. A driver that cannot hold a
// renderbuffer or texture (too large, out of memory) reports
// GL_OUT_OF_MEMORY and leaves the object without storage; drawing into it
// would give a blank picture. These checks turn that into a
// GLAllocationFailure, which the render road answers with
// PF_Err_OUT_OF_MEMORY and a one-line message for the host.
//
// The checks read the object's size back rather than relying on
// glGetError alone, so an error consumed elsewhere does not hide a failure.

#include <glbinding/gl33core/gl.h>

#include <stdexcept>
#include <string>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// What could not be allocated, e.g. "the 8-sample render target of
// 12000 x 12000 pixels could not be allocated (GL out of memory)".
class GLAllocationFailure : public std::runtime_error {
public:
    explicit GLAllocationFailure(const std::string& message) : std::runtime_error(message) {}
};

namespace GLAllocation {

// Forgets GL errors raised before an allocation, so that the check after it
// sees only its own.
void ForgetEarlierErrors();

// The renderbuffer bound to GL_RENDERBUFFER has the asked size (and, with
// `samples` above 0, at least one sample); throws GLAllocationFailure
// naming `what` otherwise.
void CheckRenderbuffer(const char* what, long width, long height, int samples);

// The texture bound to GL_TEXTURE_2D has level 0 of the asked size.
void CheckTexture(const char* what, long width, long height);

// The framebuffer bound to GL_FRAMEBUFFER is complete.
void CheckFramebuffer(const char* what, long width, long height);

// A buffer of the plug-in's own memory for a picture (a read-back or upload
// buffer) could not be had: throws GLAllocationFailure, "the float read-back
// buffer of 8000 x 8000 pixels could not be allocated (out of memory,
// 976.6 MiB)", so the road reports it as it does a GL object. Composing
// the message needs memory too: without it, the std::bad_alloc of that goes
// on, which the road reports as out of memory as well.
[[noreturn]] void ThrowBufferFailure(const char* what, long width, long height, unsigned long long bytes);

// "<what> of <width> x <height> pixels could not be allocated (<why>)".
std::string Describe(const char* what, long width, long height, const std::string& why);

} // namespace GLAllocation

TAMREL_END_NAMESPACE
