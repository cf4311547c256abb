#pragma once
// A fixed-seed source of numbers that gives the same sequence with every
// standard library: std::mt19937's output is defined exactly, while the
// standard distributions are not, so ranges are cut here by plain arithmetic.

#include <cstdint>
#include <random>

namespace HostTest {

class SeededRandom {
public:
    explicit SeededRandom(uint32_t seed) : mEngine(seed) {}

    // 0 .. n - 1 for n > 0 (the modulo's slight bias does not matter here).
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(mEngine() % n); }
    uint8_t byte() { return static_cast<uint8_t>(mEngine() & 0xff); }

private:
    std::mt19937 mEngine;
};

} // namespace HostTest
