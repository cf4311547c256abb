#pragma once
// Deterministic "random" integers read from the decimal digits of pi: the
// number formed by kPercision consecutive digits at a position.

#include <cstdint>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class PiRandom {
public:
    PiRandom() = delete;

    static const char* const kPiString;     // 10,021 digits, "31415926535..."
    static const uint32_t kPiDigits = 10021;
    // Digits per number; every wiggle computation sets it to 6 first.
    static uint32_t kPercision;

    // kPercision = 1 for 0, else min(k, 9) (nine digits always fit 32 bits).
    static void SetPercision(unsigned int k);
    // The kPercision-digit number at `position`, most significant digit
    // first; a position with fewer digits left reads from position 0.
    static uint32_t Random(unsigned int position);
};

TAMREL_END_NAMESPACE
