#pragma once
// Wiggle noise: keys read from the digits of pi, interpolated linearly
// between whole key steps of time x frequency.

#include <cstdint>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class Wiggler {
public:
    Wiggler() = delete;

    // Key m for amplitude A: the six digits of pi at the position given by
    // sin(m degrees) x 10000, mapped to [-A, A). Keys of a negative sine read
    // from position 0 ("314159"). Sets PiRandom's precision to 6.
    static double Key(uint32_t m, double amplitude);

    // values[i] for i < count at `time` seconds: key(count n + i) at whole
    // steps n = floor(time x frequency), linearly interpolated towards
    // key(count (n + 1) + i) in between. Nothing for count <= 0.
    static void GetResultForFrame(double time, double* values, int count, double amplitude, double frequency);

    // values[i] = key(i + index x count) for i < count.
    static void GetDstValueForIndex(unsigned int index, double* values, int count, double amplitude);

    // The whole step of x as a 32-bit key index, wrapping modulo 2^32 (so a
    // negative step wraps as two's complement); 0 when x is not finite.
    static uint32_t KeyIndexOf(double x);
};

TAMREL_END_NAMESPACE
