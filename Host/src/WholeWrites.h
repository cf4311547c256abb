#pragma once
// Writes that go on until every byte is out or a call fails, an
// interrupted call being made again. Both return false with errno set;
// a failure's error is noted to `signals`, which must live around the call.

#include <sys/types.h>

#include <cstddef>

#include "WriteSignals.h"

namespace TamrelHost {

// At the descriptor's offset.
bool writeAll(int descriptor, const char* data, size_t size, WriteSignals& signals);
// At `offset`, the descriptor's own offset left as it was; the bytes that
// went in, all or some, are added to `written`.
bool writeAllAt(int descriptor, const char* data, size_t size, off_t offset, WriteSignals& signals,
                size_t* written = nullptr);

} // namespace TamrelHost
