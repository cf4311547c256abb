#include "Renderers/BlendRender.h"

#include "GL/OpenglShader.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

const char* const kVertexSource =
    "#version 330\nin vec3 position;\nin vec2 input_uv;\nout vec2 uv;\nvoid main() {\n   uv = input_uv;\n"
    "   gl_Position = vec4(position, 1.0);\n}";

// The blend of a straight glow colour with the layer, then a normal
// composite of the result over the layer. The output is premultiplied like
// every render target: where there is no glow the layer comes out as it came
// in, whatever its alpha.
const char* const kFragmentHeader =
    "#version 330\n"
    "in vec2 uv;\n"
    "uniform sampler2D baseTexture;\n"
    "uniform sampler2D blendTexture;\n"
    "uniform float multiplier16bit;\n"
    "uniform float alpha_s;\n"
    "out vec4 colourOut;\n"
    "vec3 blendColor(vec3 base, vec3 blend);\n"
    "void main() {\n"
    "    vec4 base = texture(baseTexture, uv);\n"
    "    base = vec4(base.g, base.b, base.a, base.r);\n"
    "    vec4 origin = base;\n"
    "    vec4 source = texture(blendTexture, uv);\n"
    "    base.a = min(base.a, source.a);\n"
    "    if (source.a < 0.0001) {\n"
    "        colourOut = vec4(origin.rgb * origin.a, origin.a);\n"
    "        return;\n"
    "    }\n"
    "    source.rgb /= source.a;\n"
    "    float f = source.a + base.a * (1.0 - source.a);\n"
    "    vec3 colour = (1.0 - source.a / f) * base.rgb\n"
    "        + (source.a / f) * ((1.0 - base.a) * source.rgb + base.a * blendColor(base.rgb, source.rgb));\n"
    "    float alpha = source.a;\n"
    "    colourOut.rgb = origin.rgb * origin.a * (1.0 - alpha) + colour * alpha;\n"
    "    colourOut.a = origin.a * (1.0 - alpha) + alpha;\n"
    "}\n";

} // namespace

BlendRender::BlendRender() = default;

BlendRender::~BlendRender()
{
    delete mShader;
}

void BlendRender::buildShader()
{
    if (mShader)
        return;
    std::string fragment = kFragmentHeader;
    fragment += BlendModes::GetBlendDefineStr(type);
    fragment += "vec3 blendColor(vec3 base, vec3 blend){\n";
    fragment += "    return " + BlendModes::GetBlendName(type) + "(base, blend);\n";
    fragment += "}";
    mShader = new OpenglShader(kVertexSource, fragment);
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

void BlendRender::draw(GLuint baseTexture, GLuint blendTexture, BlendMode mode, float alpha_s, float multiplier16bit)
{
    if (mode != type) {
        type = mode;
        delete mShader;
        mShader = nullptr;
    }
    buildShader();

    // Premultiplied "over" onto whatever the target holds.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    mShader->useProgram();
    mQuad.bind();
    mShader->setUniformTexture("baseTexture", GL_TEXTURE_2D, baseTexture, 0);
    mShader->setUniformTexture("blendTexture", GL_TEXTURE_2D, blendTexture, 1);
    mShader->setUniform1f("alpha_s", alpha_s);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
    // Leave unit 0 active, as the next pass expects.
    glActiveTexture(GL_TEXTURE0);
}

TAMREL_END_NAMESPACE
