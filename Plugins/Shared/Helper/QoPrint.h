#pragma once

// Debug print to standard error: the formatted text, cut to 1023 characters,
// then a newline. A plain function outside the effect namespace; plug-ins
// build with hidden visibility, so it is never exported.
__attribute__((visibility("hidden"), format(printf, 1, 2)))
void QoPrint(const char* format, ...);
