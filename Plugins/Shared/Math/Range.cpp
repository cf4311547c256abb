/*
 * Fills two integers without ordering them: one argument, 5, gives (5, 0).
 */
#include "Math/Range.h"

TAMREL_BEGIN_NAMESPACE

Range::Range(bool all) : first(0), second(all ? 0x7fffffff : 0) {}
Range::Range(int first_) : first(first_), second(0) {}
Range::Range(int first_, int second_) : first(first_), second(second_) {}

TAMREL_END_NAMESPACE
