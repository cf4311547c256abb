/*
 * Builds mosaic programs from generated text and keeps them in a list searched by key. GetShader
 * returns a pointer the list still owns, so it must not be used after PurgeAllShaders.
 */
#include "MosaicShaderManager.h"

#include "GL/OpenglShader.h"
#include "MosaicShaderText.h"

TAMREL_BEGIN_NAMESPACE

std::vector<std::pair<MosaicRenderParam*, OpenglShader*>> MosaicShaderManager::mMosaicShaders;

OpenglShader* MosaicShaderManager::CreateShader(MosaicRenderParam const& param)
{
    OpenglShader* shader = new OpenglShader(kMosaicVertexSource, MosaicFragmentSource(param));
    shader->addAttributeBinding("position", 0);
    shader->addAttributeBinding("input_uv", 1);
    return shader;
}

OpenglShader* MosaicShaderManager::GetShader(MosaicRenderParam const& param)
{
    for (const auto& entry : mMosaicShaders) {
        if (*entry.first == param)
            return entry.second;
    }
    OpenglShader* shader = CreateShader(param);
    // The entry holds its own copy of the key, so the caller may change or drop param afterwards.
    mMosaicShaders.emplace_back(new MosaicRenderParam(param), shader);
    return shader;
}

void MosaicShaderManager::PurgeAllShaders()
{
    for (auto& entry : mMosaicShaders) {
        delete entry.first;
        delete entry.second;
    }
    mMosaicShaders.clear();
}

TAMREL_END_NAMESPACE
