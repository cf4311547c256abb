#pragma once
// The texts of the mosaic pass: a fixed vertex source and a fragment source
// assembled from pieces for each shape, transition and feathering.

#include <string>

#include "MosaicRenderParam.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

constexpr const char kMosaicVertexSource[] =
    "#version 330\nin vec2 position; in vec2 input_uv; out vec2 uv; void main() {\tuv = input_uv; "
    "\tgl_Position = vec4(position, 0.0, 1.0); }";

// The fragment text of a key. A shape other than square or triangle gets no
// cell functions and draws the background only; a transition type other
// than 1 (Linear), 2 (Radial In) or 3 (Radial Out) drops no cell.
std::string MosaicFragmentSource(const MosaicRenderParam& param);

TAMREL_END_NAMESPACE
