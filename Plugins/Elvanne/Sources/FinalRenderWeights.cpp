// The bloom's merge weights and blend-mode choice; no OpenGL here.
#include "FinalRender.h"

TAMREL_BEGIN_NAMESPACE

void FinalRender::ComputeWeights(std::vector<double>& weights, int layers, double intensity, double size)
{
    if (layers < 0)
        layers = 0;
    weights.assign(size_t(layers) * 2, 0.0);
    if (layers == 0)
        return;
    // Layer 0 gets Size, the last layer about 1 - (1 - Size) / n: a lower Size
    // moves the glow towards the small, widely blurred layers.
    const double step = 1.0 / layers;
    for (int i = 0; i < layers; ++i) {
        const float x = float(1.0 - i * step);
        const float shape = float(x * size + (1.0 - x) * ((1.0 + step) - x));
        weights[size_t(2 * i)] = shape * intensity;
        weights[size_t(2 * i + 1)] = 0.0;
    }
}

BlendMode FinalRender::ValidBlendMode(int mode)
{
    if (mode < BlendModeMultiply || mode > BlendModeOverlay)
        return BlendMode(kDefaultBlendMode);
    return BlendMode(mode);
}

TAMREL_END_NAMESPACE
