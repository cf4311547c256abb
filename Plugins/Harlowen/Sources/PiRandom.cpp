#include "PiRandom.h"

#include <algorithm>

TAMREL_BEGIN_NAMESPACE

uint32_t PiRandom::kPercision = 1;

void PiRandom::SetPercision(unsigned int k)
{
    kPercision = k == 0 ? 1u : std::min(k, 9u);
}

uint32_t PiRandom::Random(unsigned int position)
{
    const uint32_t k = kPercision;
    if (k == 0 || k > kPiDigits)
        return 0;
    // In 64 bits: a position near the top of the unsigned range must not wrap
    // into the table.
    if (uint64_t(position) + k > kPiDigits)
        position = 0;
    uint32_t value = 0;
    for (uint32_t i = 0; i < k; ++i)
        value = value * 10u + uint32_t(kPiString[position + i] - '0');
    return value;
}

TAMREL_END_NAMESPACE
