#include "Panel/LogoMark.h"

#include "Panel/DrawbotPath.h"
#include "TamrelPanelSettings.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// The artwork is a build setting: a file of LogoStep initialisers.
constexpr LogoStep kSteps[] = {
#include TAMREL_LOGO_MARK_FILE
};
constexpr std::size_t kStepCount = sizeof(kSteps) / sizeof(kSteps[0]);

constexpr int PointCount(LogoStep::Kind kind)
{
    return kind == LogoStep::Curve ? 3 : (kind == LogoStep::Close ? 0 : 1);
}

// The mark is checked when it is compiled: ten sub-paths, each begun by a
// move and closed, and every point inside the bounds.
constexpr bool IsWellFormed()
{
    int subPaths = 0;
    bool open = false;
    for (std::size_t i = 0; i < kStepCount; ++i) {
        const LogoStep& step = kSteps[i];
        if (step.kind == LogoStep::Move) {
            if (open)
                return false;   // the previous sub-path was not closed
            open = true;
            ++subPaths;
        } else if (!open) {
            return false;       // a segment or close outside a sub-path
        } else if (step.kind == LogoStep::Close) {
            open = false;
        }
        for (int p = 0; p < PointCount(step.kind); ++p) {
            const float dx = step.points[2 * p];
            const float dy = step.points[2 * p + 1];
            if (!(dx >= 0.0f && dx < LogoMark::kMaxDx && dy >= 0.0f && dy < LogoMark::kMaxDy))
                return false;
        }
    }
    return !open && subPaths == LogoMark::kSubPathCount;
}

static_assert(IsWellFormed(),
              "The logo mark must be ten closed sub-paths, each begun by a move, inside 111 x 41 pixels");

} // namespace

void LogoMark::AddTo(DrawbotPath& path, float left, float top)
{
    for (const LogoStep& step : kSteps) {
        const float* p = step.points;
        switch (step.kind) {
        case LogoStep::Move:
            path.moveTo(left + p[0], top + p[1]);
            break;
        case LogoStep::Line:
            path.lineTo(left + p[0], top + p[1]);
            break;
        case LogoStep::Curve:
            path.bezierTo(left + p[0], top + p[1], left + p[2], top + p[3], left + p[4], top + p[5]);
            break;
        case LogoStep::Close:
            path.close();
            break;
        }
    }
}

const LogoStep* LogoMark::steps()
{
    return kSteps;
}

std::size_t LogoMark::stepCount()
{
    return kStepCount;
}

TAMREL_END_NAMESPACE
