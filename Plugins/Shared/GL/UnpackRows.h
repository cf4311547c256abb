#pragma once
// Row upload state for the length of one upload: the world's row length in
// pixels and the given alignment, back to plain (no row length, alignment 4)
// when the scope ends, also when the upload throws.

#include <glbinding/gl33core/gl.h>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class UnpackRows {
public:
    UnpackRows(gl::GLint pixels, gl::GLint alignment)
    {
        gl::glPixelStorei(gl::GL_UNPACK_ROW_LENGTH, pixels);
        gl::glPixelStorei(gl::GL_UNPACK_SKIP_ROWS, 0);
        gl::glPixelStorei(gl::GL_UNPACK_SKIP_PIXELS, 0);
        gl::glPixelStorei(gl::GL_UNPACK_ALIGNMENT, alignment);
    }
    ~UnpackRows()
    {
        gl::glPixelStorei(gl::GL_UNPACK_ROW_LENGTH, 0);
        gl::glPixelStorei(gl::GL_UNPACK_ALIGNMENT, 4);
    }
    UnpackRows(const UnpackRows&) = delete;
    UnpackRows& operator=(const UnpackRows&) = delete;
};

TAMREL_END_NAMESPACE
