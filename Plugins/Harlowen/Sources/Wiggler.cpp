#include "Wiggler.h"

#include <cmath>
#include <vector>

#include "PiRandom.h"

TAMREL_BEGIN_NAMESPACE

namespace {
const double kRadiansPerDegree = 0.017453292519943;
const double kTwoTo32 = 4294967296.0;
} // namespace

double Wiggler::Key(uint32_t m, double amplitude)
{
    PiRandom::SetPercision(6);
    const double s = std::sin(double(m) * kRadiansPerDegree);
    // |s| x 10000 never leaves the 64-bit range; the low 32 bits of a
    // negative value are a position past the table, which reads position 0.
    const int64_t scaled = static_cast<int64_t>(s * 10000.0);
    const uint32_t position = static_cast<uint32_t>(static_cast<uint64_t>(scaled));
    const int32_t digits = static_cast<int32_t>(PiRandom::Random(position));
    return (digits / 1e6 - 0.5) * 2.0 * amplitude;
}

uint32_t Wiggler::KeyIndexOf(double x)
{
    if (!std::isfinite(x))
        return 0;
    const double n = std::floor(x);
    // n modulo 2^32 in [0, 2^32): the low 32 bits of the whole step, also
    // for negative steps and steps beyond 64 bits (a plain conversion of a
    // negative or huge double to an unsigned integer is undefined).
    const double wrapped = n - kTwoTo32 * std::floor(n / kTwoTo32);
    return wrapped >= kTwoTo32 ? 0u : static_cast<uint32_t>(wrapped);
}

void Wiggler::GetResultForFrame(double time, double* values, int count, double amplitude, double frequency)
{
    if (count <= 0 || !values)
        return;
    double x = time * frequency;
    if (!std::isfinite(x))
        x = 0.0;
    const uint32_t n = KeyIndexOf(x);
    const double fraction = x - std::floor(x);
    const uint32_t stride = static_cast<uint32_t>(count);
    PiRandom::SetPercision(6);
    if (std::fabs(fraction) <= 1e-12) {
        for (uint32_t i = 0; i < stride; ++i)
            values[i] = Key(stride * n + i, amplitude);
        return;
    }
    std::vector<double> from(stride), to(stride);
    for (uint32_t i = 0; i < stride; ++i)
        from[i] = Key(stride * n + i, amplitude);
    PiRandom::SetPercision(6);
    for (uint32_t i = 0; i < stride; ++i)
        to[i] = Key(stride * (n + 1u) + i, amplitude);
    for (uint32_t i = 0; i < stride; ++i)
        values[i] = to[i] * fraction + from[i] * (1.0 - fraction);
}

void Wiggler::GetDstValueForIndex(unsigned int index, double* values, int count, double amplitude)
{
    if (count <= 0 || !values)
        return;
    PiRandom::SetPercision(6);
    const uint32_t stride = static_cast<uint32_t>(count);
    for (uint32_t i = 0; i < stride; ++i)
        values[i] = Key(i + index * stride, amplitude);
}

TAMREL_END_NAMESPACE
