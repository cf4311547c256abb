#include "Helper/QoPrint.h"

#include <cstdarg>
#include <cstdio>

namespace {
const int kMaxTextLength = 1023;
}

void QoPrint(const char* format, ...)
{
    // One buffer per call, so that threads printing at once cannot overwrite
    // each other's text; the line goes out in a single write.
    char line[kMaxTextLength + 2];
    int length = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        length = std::vsnprintf(line, kMaxTextLength + 1, format, args);
        va_end(args);
    }
    if (length < 0)
        length = 0;
    if (length > kMaxTextLength)
        length = kMaxTextLength;
    line[length] = '\n';
    std::fwrite(line, 1, static_cast<size_t>(length) + 1, stderr);
    std::fflush(stderr);
}
