/*
 * Tests and merges pixel rectangles with exclusive right and bottom edges.
 */
#include "Helper/SmartRenderRects.h"

#include <algorithm>

TAMREL_BEGIN_NAMESPACE

bool IsEmptyRect(PF_LRect const* rect)
{
    return rect->left >= rect->right || rect->top >= rect->bottom;
}

void UnionRect(PF_LRect const* src, PF_LRect* dst)
{
    // Empty rectangles are handled before the min and max, which would otherwise stretch the
    // result to their meaningless corners.
    if (IsEmptyRect(dst)) {
        *dst = *src;
        return;
    }
    if (IsEmptyRect(src))
        return;
    dst->left = std::min(dst->left, src->left);
    dst->top = std::min(dst->top, src->top);
    dst->right = std::max(dst->right, src->right);
    dst->bottom = std::max(dst->bottom, src->bottom);
}

TAMREL_END_NAMESPACE
