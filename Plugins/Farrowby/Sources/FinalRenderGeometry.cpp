// The cylinder's grid and the back-to-front order of its triangles (no GL
// work).
#include <algorithm>
#include <cmath>

#include "FinalRender.h"

TAMREL_BEGIN_NAMESPACE

void FinalRender::regenerateIfEmpty()
{
    if (!mIndices.empty() && !mVertices.empty())
        return;
    const size_t R = static_cast<size_t>(std::max(mRadialSegments, 0));
    const size_t S = static_cast<size_t>(std::max(mHeightSegments, 0));
    mIndices.clear();
    if (R * S != 0)
        mIndices.assign(6 * R * S, 0u);
    mVertices.clear();
    if ((R + 1) * (S + 1) != 0)
        mVertices.assign((R + 1) * (S + 1), PointData{0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    mVertexCount = 0;
    mIndexCount = 0;
    mHalfHeight = mLayerHeight * 0.5;
    generateTorso();
}

void FinalRender::generateTorso()
{
    const int R = mRadialSegments;
    const int S = mHeightSegments;
    if (R <= 0 || S <= 0)
        return;   // no triangles
    // Vertex index of grid row i, column j; checked access throughout.
    std::vector<std::vector<unsigned>> grid(static_cast<size_t>(S) + 1,
                                            std::vector<unsigned>(static_cast<size_t>(R) + 1, 0u));

    // The top row lies at +height / 2 with the top radius, the bottom row at
    // -height / 2 with the bottom radius; theta 0 is on the +z side and x
    // grows with theta.
    for (int i = 0; i <= S; ++i) {
        const float e = static_cast<float>(i) / static_cast<float>(S);
        const float r = static_cast<float>(mTopRadius + (mBottomRadius - mTopRadius) * e);
        const float v = 1.0f - e;
        const float y = static_cast<float>(mLayerHeight * -static_cast<double>(e) + mHalfHeight);
        for (int j = 0; j <= R; ++j) {
            const float f = static_cast<float>(j) / static_cast<float>(R);
            const float theta = static_cast<float>(f * mArcAngle + mStartAngle);
            const float x = std::sin(theta) * r;
            const float z = std::cos(theta) * r;
            mVertices.at(static_cast<size_t>(mVertexCount)) = PointData{x, y, z, f, v};
            grid.at(static_cast<size_t>(i)).at(static_cast<size_t>(j)) = static_cast<unsigned>(mVertexCount);
            ++mVertexCount;
        }
    }

    for (int j = 0; j < R; ++j)
        for (int i = 0; i < S; ++i) {
            const unsigned a = grid.at(i).at(j);
            const unsigned c = grid.at(i).at(j + 1);
            const unsigned b = grid.at(i + 1).at(j);
            const unsigned d = grid.at(i + 1).at(j + 1);
            for (unsigned index : {a, b, c, b, d, c})
                mIndices.at(static_cast<size_t>(mIndexCount++)) = index;
        }
}

bool FinalRender::FaceSort(const Face& a, const Face& b)
{
    return FartherTriangleFirst(a, b);
}

void FinalRender::sortTriangles()
{
    SortTrianglesBackToFront(mVertices, mMvpMatrix, mIndices, nullptr);
}

TAMREL_END_NAMESPACE
