#pragma once
// Pictures for checking that a preview (a render at reduced resolution)
// shows the full render's picture, reduced: stripes whose look depends on
// how far a filter reaches, and the box reduction a preview is held to.

#include "support/StraightPicture.h"

namespace PreviewPictures {

using Picture = TamrelTest::StraightPicture;
using TamrelTest::Rgb;

// Diagonal stripes of a period of 24 pixels around `base`, their colours a
// little apart (within the edge-keeping filters' colour sigma, so those mix
// them): how much of them a filter leaves shows how far it reaches.
Picture Stripes(int width, int height, const Rgb& base);

// The picture reduced by boxes of factor x factor pixels, averaged
// premultiplied (a size not divisible by the factor loses its last pixels).
Picture BoxReduced(const Picture& picture, int factor);

} // namespace PreviewPictures
