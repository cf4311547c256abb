#pragma once
// A GL context for the renderer tests and float textures in and out.

#include <glbinding/gl33core/gl.h>

#include <gtest/gtest.h>

#include <vector>

#include "GL/GLContext.h"
#include "GL/GLMainFrameBuffer.h"

namespace RendererTests {

using namespace gl33core;
using Tamrel::UnitTest::GLContext;
using Tamrel::UnitTest::GLMainFrameBuffer;

// Four floats per texel, row 0 first.
struct FloatImage {
    int width = 0;
    int height = 0;
    std::vector<float> texels;

    FloatImage(int w, int h) : width(w), height(h), texels(size_t(w) * size_t(h) * 4, 0.0f) {}
    float* at(int x, int y) { return &texels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const float* at(int x, int y) const { return &texels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    void set(int x, int y, float c0, float c1, float c2, float c3)
    {
        float* t = at(x, y);
        t[0] = c0;
        t[1] = c1;
        t[2] = c2;
        t[3] = c3;
    }
};

// One context for the whole test program, current on the main thread, with
// the frame buffer sized to `width` x `height` and a frame begun.
class GLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Kept for the whole program: made once, never torn down mid-run.
        if (!sContext)
            sContext = new GLContext(nullptr);
        sContext->makeContextCurrent();
    }

    void beginFrame(int width, int height)
    {
        GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();
        frameBuffer->prepare(width, height, true);
        frameBuffer->beginDrawing(false, false);
        mFrameOpen = true;
    }

    void TearDown() override
    {
        if (mFrameOpen)
            GLMainFrameBuffer::mainFrameBuffer()->abandonDrawing();
        glDisable(GL_BLEND);
        for (GLuint texture : mTextures)
            glDeleteTextures(1, &texture);
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
    }

    // A linear-filtered RGBA32F texture holding `image`, deleted at the end
    // of the test.
    GLuint makeTexture(const FloatImage& image)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(GL_LINEAR));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(GL_LINEAR));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(GL_CLAMP_TO_EDGE));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(GL_CLAMP_TO_EDGE));
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(GL_RGBA32F), image.width, image.height, 0, GL_RGBA, GL_FLOAT,
                     image.texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        mTextures.push_back(texture);
        return texture;
    }

    // An empty float render texture from the frame buffer, deleted at the end.
    GLuint makeTarget(int width, int height)
    {
        GLuint texture =
            GLMainFrameBuffer::mainFrameBuffer()->createFloatRenderTexture(Tamrel::UnitTest::Vec2(width, height),
                                                                           true, false);
        mTextures.push_back(texture);
        return texture;
    }

    static FloatImage readTexture(GLuint texture, int width, int height)
    {
        FloatImage image(width, height);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, image.texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return image;
    }

private:
    static inline GLContext* sContext = nullptr;
    std::vector<GLuint> mTextures;
    bool mFrameOpen = false;
};

} // namespace RendererTests
