/*
 * Turns the motion settings into the matrix that leads from an output pixel back to a layer pixel.
 * Progress is first turned into one weight each for offset, scale and rotation; the weights then
 * drive the wiggle and blend each component between rest and its full setting. The result is built
 * as a forward transform and inverted last.
 */
#include "LayerMotion.h"

#include <cmath>

#include "Wiggler.h"

TAMREL_BEGIN_NAMESPACE

namespace {

bool IsFinite(const Affine& m)
{
    // Catches the infinities and NaNs that a zero divisor leaves behind, before they reach the
    // inversion.
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(m.data()[i]))
            return false;
    return true;
}

} // namespace

double ActionProgressOf(double progress, ActionMode mode)
{
    if (mode == kStaticEnd)
        return progress;
    // Progress 0.25 and 0.75 both give 0.5, and 0.5 gives 1.
    return 1.0 - std::fabs(1.0 - 2.0 * progress);
}

Affine MakeLayerTransform(const LayerMotion& motion, double time, double side, const Vec2& viewSize,
                          Wiggles* wigglesOut)
{
    const double wO = ActionProgressOf(motion.progress, motion.offsetMode);
    const double wS = ActionProgressOf(motion.progress, motion.scaleMode);
    const double wR = ActionProgressOf(motion.progress, motion.rotationMode);
    const double f = motion.wiggleFrequency;

    // The weight scales the frequency here and the wiggle value again further down, so at weight 0
    // the wiggle has no effect. A uniform wiggle asks for one value and uses it on both axes.
    Wiggles wiggles;
    if (motion.uniformWiggle) {
        double v = 0;
        Wiggler::GetResultForFrame(time, &v, 1, motion.wigglePosition, wO * f);
        wiggles.position.set(v, v);
        Wiggler::GetResultForFrame(time, &v, 1, motion.wiggleScale, wS * f);
        wiggles.scale.set(v, v);
    } else {
        double v[2] = {0, 0};
        Wiggler::GetResultForFrame(time, v, 2, motion.wigglePosition, wO * f);
        wiggles.position.set(v[0], v[1]);
        Wiggler::GetResultForFrame(time, v, 2, motion.wiggleScale, wS * f);
        wiggles.scale.set(v[0], v[1]);
    }
    Wiggler::GetResultForFrame(time, &wiggles.rotation, 1, motion.wiggleRotation, wR * f);
    if (wigglesOut)
        *wigglesOut = wiggles;

    const Vec2 offset(motion.offsetX * viewSize.x, motion.offsetY * viewSize.y);
    const double sx = motion.scaleX + 1.0;
    const double sy = motion.scaleY + 1.0;
    const double r = motion.rotation;

    const Vec2 P = (offset + wiggles.position) * wO;
    // Scale rests at 1, not 0, hence the added 1 - wS: a setting of 0.5 at weight 0.5 gives 1.25.
    const Vec2 S((sx + wiggles.scale.x) * wS + (1.0 - wS), (sy + wiggles.scale.y) * wS + (1.0 - wS));
    const double R = (r + wiggles.rotation) * wR;

    Vec2 position = viewSize * 0.5 + P;
    Vec2 scale = S;
    double angle = R;
    // offsetMode alone selects this branch, whatever the other two modes are. With an offset of
    // 192 px and no wiggle, the layer sits at -192 from the middle at progress 0 and at 0 at
    // progress 1.
    if (side != 1.0 && motion.offsetMode == kStaticEnd) {
        // The end layer starts where the start layer ends and comes to rest.
        position = viewSize * 0.5 - offset + P;
        scale = Vec2(S.x / sx, S.y / sy);
        angle = R - r;
    }

    Affine forward;
    forward.set(motion.centerFor(viewSize), position, scale, angle);
    if (!IsFinite(forward))
        return Affine();
    return forward.getInverse();
}

TAMREL_END_NAMESPACE
