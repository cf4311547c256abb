/*
 * Sums weighted textures in one full-frame pass. A draw pairs textures with weights through
 * MergeData, builds the program if there is none yet, and sets all five slots before drawing,
 * because the shader samples every slot whatever the number of layers. When the weights do not
 * match the textures, the pass still runs, with every term zero.
 */
#include "MergeRender.h"

#include <string>

#include "MergeData.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

const char* const kVertexSource =
    "#version 330\n"
    "in vec3 position;\n"
    "in vec2 input_uv;\n"
    "out vec2 uv;\n"
    "void main() {\n"
    "    uv = input_uv;\n"
    "    gl_Position = vec4(position, 1.0);\n"
    "}\n";

// Each layer moves from the uploaded order to RGBA, then is scaled and
// offset; the 8-bit target clamps the sum to 1.
const char* const kFragmentSource =
    "#version 330\n"
    "in vec2 uv;\n"
    "out vec4 colourOut;\n"
    "uniform vec2      m0, m1, m2, m3, m4;\n"
    "uniform sampler2D t0, t1, t2, t3, t4;\n"
    "vec4 swapChannel(in vec4 eColor){return vec4(eColor.g, eColor.b, eColor.a, eColor.r);}\n"
    "#define TM(tex,mad) swapChannel(texture(tex, uv)) * mad.x + mad.y\n"
    "void main() {\n"
    "    colourOut = TM(t0,m0) + TM(t1,m1) + TM(t2,m2) + TM(t3,m3)+ TM(t4,m4);\n"
    "}\n";

} // namespace

MergeRender::MergeRender() = default;

MergeRender::~MergeRender()
{
    mShader.reset();
}

void MergeRender::draw(const std::vector<GLuint>& textures, const std::vector<double>& weights)
{
    std::vector<MergeData> layers;
    MergeData::Alloc(textures, weights, layers);

    if (!mShader) {
        mShader.reset(new OpenglShader(kVertexSource, kFragmentSource));
        mShader->addAttributeBinding("position", 0);
        mShader->addAttributeBinding("input_uv", 1);
    }

    mShader->useProgram();
    mQuad.bind();

    for (int k = 0; k < kSlots; ++k) {
        const bool used = size_t(k) < layers.size();
        // A slot with no layer gets scale 0 and added term 0. These have to be sent, since
        // uniforms keep their values between draws: after five layers, a draw of two would
        // otherwise still add slots 2 to 4.
        const MergeData entry = used ? layers[size_t(k)] : MergeData();
        const std::string index = std::to_string(k);
        mShader->setUniform2f("m" + index, float(entry.mul), float(entry.add));
        mShader->setUniformTexture("t" + index, GL_TEXTURE_2D, entry.texture, k);
    }

    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
}

TAMREL_END_NAMESPACE
