#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "MosaicRenderParam.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class OpenglShader;

// The process-wide cache of generated mosaic programs, one per key, in the
// order they were first asked for. Programs are built on their first use and
// live until PurgeAllShaders at global set-down (with a plug-in context
// current). At exit only the list's storage is freed: without a context the
// programs die with their share group.
class MosaicShaderManager {
public:
    MosaicShaderManager() = delete;

    // A new program of the key's generated text (not built yet).
    static OpenglShader* CreateShader(MosaicRenderParam const& param);
    // The cached program of the key, made and cached on first request.
    static OpenglShader* GetShader(MosaicRenderParam const& param);
    // Deletes every key and program and empties the cache.
    static void PurgeAllShaders();

    static std::size_t ShaderCount() { return mMosaicShaders.size(); }

private:
    static std::vector<std::pair<MosaicRenderParam*, OpenglShader*>> mMosaicShaders;
};

TAMREL_END_NAMESPACE
