#pragma once
// Sizes in messages, as a user reads them.

#include <string>

namespace TamrelPlatform {

// "1 byte", "512 bytes", "1.5 KiB", "976.6 MiB", "4.0 GiB".
std::string ReadableBytes(unsigned long long bytes);

} // namespace TamrelPlatform
