#include "ReadableBytes.h"

#include <cstdio>

namespace TamrelPlatform {

std::string ReadableBytes(unsigned long long bytes)
{
    static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    // 1023.96 MiB would print as "1024.0 MiB": the next unit reads better.
    while (value >= 1023.95 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f %s", value, kUnits[unit]);
    return text;
}

} // namespace TamrelPlatform
