/*
 * Turns a flat weight list into one entry per texture, clearing the output before the count check
 * so a mismatch leaves nothing from an earlier call.
 */
#include "MergeData.h"

TAMREL_BEGIN_NAMESPACE

void MergeData::Alloc(const std::vector<gl::GLuint>& textures, const std::vector<double>& weights,
                      std::vector<MergeData>& out)
{
    out.clear();
    if (textures.size() * 2 != weights.size())
        return;
    out.reserve(textures.size());
    for (size_t k = 0; k < textures.size(); ++k)
        out.push_back(MergeData{textures[k], weights[2 * k], weights[2 * k + 1]});
}

TAMREL_END_NAMESPACE
