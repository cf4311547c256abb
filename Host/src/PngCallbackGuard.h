#pragma once
// libpng's C frames let no C++ exception through: a callback that may run
// out of memory catches it and fails the picture the libpng way instead.

#include <png.h>

#include <new>

namespace TamrelHost {

// Runs `step`; running out of memory becomes the libpng error `message`,
// raised here, outside the handler. The error handlers copy the message into
// fixed buffers: reporting the failure takes no memory.
template <typename Step> void guardedInLibpng(png_structp png, const char* message, const Step& step)
{
    bool outOfMemory = false;
    try {
        step();
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    if (outOfMemory)
        png_error(png, message);
}

} // namespace TamrelHost
