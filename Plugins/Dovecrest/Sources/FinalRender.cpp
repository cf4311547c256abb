#include "FinalRender.h"

#include <algorithm>

#include "Helper/ParamHelper.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Parameter indices: face group f holds Visible, Layer and Fold at
// 3 + 5f, 4 + 5f and 5 + 5f.
int VisibleIndex(int face) { return 3 + 5 * face; }
int LayerIndex(int face) { return 4 + 5 * face; }
int FoldIndex(int face) { return 5 + 5 * face; }
// The UV, Position, Rotation and Scale groups start here.
enum { kPlacementGroups = 33 };

} // namespace

FinalRender::FinalRender() = default;

FinalRender::~FinalRender()
{
    forgetFaceTextures();
}

void FinalRender::forgetFaceTextures()
{
    // The layer textures are the frame buffer's, kept between frames.
    for (FaceLayer& face : mFaces)
        face.texture = 0;
}

bool FinalRender::prepare(PF_InData* in_data, PF_OutData* out_data, PF_LayerDef* output)
{
    // Layers of a frame that failed before its draw.
    forgetFaceTextures();

    mView.updateCamera(in_data, out_data, output);
    mShape.size = static_cast<int>(std::min(mView.frameWidth(), mView.frameHeight()) * 0.5);

    bool allRead = true;
    for (int f = 0; f < BoxShape::kFaceCount; ++f) {
        FaceLayer& face = mFaces[f];
        allRead = ParamHelper::ReadBool(in_data, out_data, VisibleIndex(f), face.visible) && allRead;

        unsigned texture = 0;
        Vec2 size;
        float multiplier = 1.0f;
        if (ParamHelper::ReadLayer(in_data, out_data, LayerIndex(f), texture, size, multiplier)) {
            // A layer without pixels leaves the face undrawn.
            face.texture = size.x > 0.0 && size.y > 0.0 ? texture : 0;
            face.size = size;
            face.multiplier = multiplier;
        } else {
            allRead = false;
        }

        double fraction = 0.0;
        if (ParamHelper::ReadPercent(in_data, out_data, FoldIndex(f), fraction))
            face.fold = 1.0 - fraction;
        else
            allRead = false;
        // Only a face that is shown shapes the box (the Back face also
        // places the Top face); one that is not stands closed.
        mShape.folds[f] = face.visible && face.texture != 0 ? face.fold : 0.0;
    }

    allRead = mView.readPlacement(in_data, out_data, kPlacementGroups) && allRead;
    return allRead;
}

void FinalRender::draw(GLuint, float, Vec2)
{
    OpenglShader* shader = mDraw.beginFrame(mBox.of(mShape), mView);
    if (!shader) {
        forgetFaceTextures();
        return;   // no context current
    }

    // Each triangle by itself with its face's layer, farthest first.
    const std::vector<int>& faceIds = mDraw.drawnFaceIds();
    const size_t triangles = std::min(faceIds.size(), mDraw.drawnIndices().size() / 3);
    for (size_t i = 0; i < triangles; ++i) {
        const FaceLayer& face = mFaces[faceIds[i]];
        if (!face.visible || face.texture == 0)
            continue;
        shader->setUniform1f("multiplier16bit", face.multiplier);
        shader->setUniformTexture("videoTexture", GL_TEXTURE_2D, face.texture, 0);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, OpenglShader::offset(12 * i));
    }

    mDraw.end();
    // The next prepare reads every layer again.
    forgetFaceTextures();
}

TAMREL_END_NAMESPACE
