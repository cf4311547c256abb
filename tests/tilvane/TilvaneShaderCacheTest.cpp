// The generated-shader cache with a GL context: every key's text builds, a
// key is built once, and global set-down (through the plug-in's entry
// function, in process) empties the cache and disposes the host's handles.
#include <gtest/gtest.h>

#include <glbinding/gl33core/gl.h>

#include <set>

#include "GL/GLContextManager.h"
#include "GL/OpenglShader.h"
#include "MosaicShaderManager.h"
#include "support/FakeHost.h"
#include "support/GLTestContext.h"

extern "C" PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                 PF_LayerDef* output, void* extra);

namespace {

using Tamrel::UnitTest::MosaicRenderParam;
using Tamrel::UnitTest::MosaicShaderManager;
using Tamrel::UnitTest::OpenglShader;

class MosaicShaderCache : public TamrelTest::GLTest {
protected:
    void TearDown() override
    {
        if (Tamrel::UnitTest::GLContextManager::getSharedDataContext())
            MosaicShaderManager::PurgeAllShaders();
    }
};

// Two shapes, no transition and the three transitions, hard and feathered:
// every text compiles and links.
TEST_F(MosaicShaderCache, EveryKeyBuilds)
{
    for (int shape : {0, 1})
        for (int transition : {0, 1, 2, 3})
            for (bool feathered : {false, true}) {
                SCOPED_TRACE(std::to_string(shape) + " " + std::to_string(transition) + " " +
                             std::to_string(feathered));
                OpenglShader* shader = MosaicShaderManager::GetShader(MosaicRenderParam(shape, transition, feathered));
                ASSERT_NE(shader, nullptr);
                shader->useProgram();
                EXPECT_TRUE(shader->isBuilt());
                EXPECT_GE(shader->getUniformLocation("videoTexture"), 0);
            }
    EXPECT_EQ(MosaicShaderManager::ShaderCount(), 16u);
}

TEST_F(MosaicShaderCache, OneProgramPerKeyUntilPurged)
{
    OpenglShader* first = MosaicShaderManager::GetShader(MosaicRenderParam(0, 1, false));
    OpenglShader* second = MosaicShaderManager::GetShader(MosaicRenderParam(0, 1, true));
    EXPECT_NE(first, second);
    EXPECT_EQ(MosaicShaderManager::GetShader(MosaicRenderParam(0, 1, false)), first);
    EXPECT_EQ(MosaicShaderManager::GetShader(MosaicRenderParam(0, 1, true)), second);
    EXPECT_EQ(MosaicShaderManager::ShaderCount(), 2u);

    first->useProgram();
    second->useProgram();
    gl::glUseProgram(0);
    const gl::GLuint programs[2] = {first->program(), second->program()};
    MosaicShaderManager::PurgeAllShaders();
    EXPECT_EQ(MosaicShaderManager::ShaderCount(), 0u);
    for (gl::GLuint program : programs)
        EXPECT_EQ(gl::glIsProgram(program), gl::GL_FALSE);
}

// Set-down deletes the renderer, empties the cache while the data context is
// current, releases the contexts and disposes the sequence and global data
// the host passes.
TEST_F(MosaicShaderCache, GlobalSetdownPurgesTheCache)
{
    MosaicShaderManager::GetShader(MosaicRenderParam(0, 1, true))->useProgram();
    MosaicShaderManager::GetShader(MosaicRenderParam(1, 3, false))->useProgram();
    ASSERT_EQ(MosaicShaderManager::ShaderCount(), 2u);

    TamrelTest::FakeHost host;
    host.inData()->sequence_data = host.inData()->utils->host_new_handle(16);
    host.inData()->global_data = host.inData()->utils->host_new_handle(16);
    host.outData()->sequence_data = host.inData()->sequence_data;
    ASSERT_EQ(host.liveHandles, 2);

    EXPECT_EQ(EntryPointFunc(PF_Cmd_GLOBAL_SETDOWN, host.inData(), host.outData(), host.params(), nullptr, nullptr),
              PF_Err_NONE);
    EXPECT_EQ(MosaicShaderManager::ShaderCount(), 0u);
    EXPECT_EQ(Tamrel::UnitTest::GLContextManager::getSharedDataContext(), nullptr);
    EXPECT_EQ(host.liveHandles, 0);
    EXPECT_EQ(host.outData()->sequence_data, nullptr);
}

} // namespace
