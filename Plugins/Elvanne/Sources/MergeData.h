#pragma once

#include <glbinding/gl33core/gl.h>

#include <vector>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// One layer of the merge: its texture, the weight it is scaled by and the
// term added to it.
struct MergeData {
    gl::GLuint texture = 0;
    double mul = 0.0;
    double add = 0.0;

    // One entry per texture, {textures[k], weights[2k], weights[2k + 1]},
    // when there are exactly two weights per texture; otherwise none.
    static void Alloc(const std::vector<gl::GLuint>& textures, const std::vector<double>& weights,
                      std::vector<MergeData>& out);
};

TAMREL_END_NAMESPACE
