/*
 * Draws the layer with its red, green and blue sampled at different places. The setters just store
 * values; each draw rebuilds three sampling transforms from them and the main frame buffer's size,
 * so the setters may run in any order before it. The transforms then go to the fragment shader as
 * plain float arrays and one quad covers the frame.
 */
#include "PrismetRender.h"

#include "GL/GLMainFrameBuffer.h"
#include "PrismetShaders.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// The transform's values in column order (a, b, c, d, e, f), as the shader's
// float[6] takes them.
void ColumnOrder(const Affine& affine, float values[6])
{
    // The shader reads this layout as x' = v[0]x + v[2]y + v[4] and y' = v[1]x + v[3]y + v[5];
    // changing the order here means changing it there.
    values[0] = float(affine.a());
    values[1] = float(affine.b());
    values[2] = float(affine.c());
    values[3] = float(affine.d());
    values[4] = float(affine.e());
    values[5] = float(affine.f());
}

} // namespace

PrismetRender::PrismetRender() : mShader(new OpenglShader(kPrismetVertexSource, kPrismetFragmentSource))
{
    // Bindings are registered before the program's first use because GL applies attribute
    // locations when it links.
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

PrismetRender::~PrismetRender()
{
    // Destroys the shader ahead of the quad; plain member destruction would take the quad first,
    // as it is declared later.
    mShader.reset();
}

void PrismetRender::OffsetFactors(ChannelOrder order, int factors[3])
{
    // Rows are orders and columns are R, G and B, so the row for GBR reads R +1, G -1, B 0.
    static const int kFactors[6][3] = {
        {-1, 0, 1},  // RGB
        {-1, 1, 0},  // RBG
        {0, -1, 1},  // GRB
        {1, -1, 0},  // GBR
        {0, 1, -1},  // BRG
        {1, 0, -1},  // BGR
    };
    // The unsigned cast makes a negative order huge, so one comparison rejects both ends before
    // the table is indexed.
    const bool known = static_cast<unsigned>(order) < 6u;
    for (int c = 0; c < 3; ++c)
        factors[c] = known ? kFactors[order][c] : 1;
}

void PrismetRender::composeTransform()
{
    GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();
    composeTransform(frameBuffer->width(), frameBuffer->height());
}

void PrismetRender::composeTransform(double width, double height)
{
    int factors[3];
    OffsetFactors(mOrder, factors);
    const Vec2 centre(float(width) * 0.5f, float(height) * 0.5f);
    const double scales[3] = {mChannelScale.x, mChannelScale.y, mChannelScale.z};
    Affine* transforms[3] = {&mRTransform, &mGTransform, &mBTransform};
    for (int c = 0; c < 3; ++c) {
        // The factor is applied before the rotation: with distance 10 and order RGB the channels
        // start at -10, 0 and 10 on x, then turn together and stay on one line.
        Vec2 offset(float(factors[c]) * mShiftDistance, 0.0);
        offset.rotate(mShiftAngle);
        // Sampling at 1 / scale about the centre enlarges the channel by scale;
        // a scale of 0 samples the centre everywhere.
        const double k = scales[c] != 0.0 ? double(float(1.0 / scales[c])) : 0.0;
        // A channel scale of 2 gives k = 0.5, so neighbouring output pixels sample half a pixel
        // apart.
        transforms[c]->set(centre, centre + offset, Vec2(k, k), 0.0);
    }
}

void PrismetRender::draw(GLuint texture, float multiplier16bit)
{
    composeTransform();
    GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();

    // GL uniforms belong to the program in use, so this comes before they are set.
    mShader->useProgram();
    mQuad.bind();

    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    mShader->setUniform3f("channelOpacity", mChannelOpacity);
    // Has to be the size the transforms were composed for, since the shader divides their pixel
    // positions by it.
    mShader->setUniform2f("viewSize", float(frameBuffer->width()), float(frameBuffer->height()));
    float values[6];
    ColumnOrder(mRTransform, values);
    mShader->setUniform1fv("rTransform", values, 6);
    ColumnOrder(mGTransform, values);
    mShader->setUniform1fv("gTransform", values, 6);
    ColumnOrder(mBTransform, values);
    mShader->setUniform1fv("bTransform", values, 6);

    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
    glBindTexture(GL_TEXTURE_2D, 0);
}

TAMREL_END_NAMESPACE
