#pragma once

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// A pair of integers, first and second.
class Range {
public:
    int first = 0;
    int second = 0;

    explicit Range(bool all); // true: (0, 0x7fffffff), everything; false: (0, 0)
    explicit Range(int first); // (first, 0)
    Range(int first, int second);
};

TAMREL_END_NAMESPACE
