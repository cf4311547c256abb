/*
 * Draws a striped test picture and shrinks pictures by averaging square blocks, each into a new
 * picture.
 */
#include "PreviewPictures.h"

#include <cmath>

namespace PreviewPictures {

Picture Stripes(int width, int height, const Rgb& base)
{
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each row shifts the wave by half a pixel, which slants the stripes. With base (0.5,
            // 0.4, 0.3), the crest at x = 6, y = 0 is (0.6, 0.34, 0.36).
            const double wave = std::sin(6.283185307179586 * (x + 0.5 * y) / 24.0);
            p.rgb[p.index(x, y)] = {base.r + 0.1 * wave, base.g - 0.06 * wave, base.b + 0.06 * wave};
        }
    return p;
}

Picture BoxReduced(const Picture& picture, int factor)
{
    Picture out(picture.width / factor, picture.height / factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            Rgb sum;
            double alpha = 0;
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const std::size_t i = picture.index(x * factor + dx, y * factor + dy);
                    sum.r += picture.rgb[i].r * picture.alpha[i];
                    sum.g += picture.rgb[i].g * picture.alpha[i];
                    sum.b += picture.rgb[i].b * picture.alpha[i];
                    alpha += picture.alpha[i];
                }
            const std::size_t o = out.index(x, y);
            out.alpha[o] = alpha / (factor * factor);
            // Dividing by the alpha sum makes the colour straight again: one opaque red pixel
            // among three clear ones gives full red at alpha 0.25. A block with no alpha skips
            // this, as it would divide by 0.
            if (alpha > 0)
                out.rgb[o] = {sum.r / alpha, sum.g / alpha, sum.b / alpha};
        }
    return out;
}

} // namespace PreviewPictures
