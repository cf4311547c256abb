// The shader wrapper: failed builds, attribute bindings, setters before the
// build, texture binding, and the uniforms of the math types.
#include <gtest/gtest.h>

#include <vector>

#include "GL/OpenglShader.h"
#include "Math/Affine.h"
#include "Math/Color.h"
#include "Math/Mat4.h"
#include "Math/Vec3.h"
#include "Math/Vec4.h"
#include "support/GLTestContext.h"

using namespace TamrelTest;
using namespace gl33core;
using Tamrel::UnitTest::Affine;
using Tamrel::UnitTest::Color;
using Tamrel::UnitTest::Mat4;
using Tamrel::UnitTest::OpenglShader;
using Tamrel::UnitTest::Vec3;
using Tamrel::UnitTest::Vec4;

namespace {

// Both attributes feed an output, so the linker keeps them active and their locations can be
// queried.
const char* kVertex = "#version 330\nin vec3 position;\nin vec2 input_uv;\nout vec2 uv;\n"
                      "void main() { uv = input_uv; gl_Position = vec4(position, 1.0); }\n";
// The output depends on both uniforms, which keeps the sampler and the factor active in the linked
// program.
const char* kFragment = "#version 330\nin vec2 uv;\nuniform sampler2D videoTexture;\nuniform float amount;\n"
                        "out vec4 colourOut;\nvoid main() { colourOut = texture(videoTexture, uv) * amount; }\n";

// Counts overlapping matches too, because the search resumes one character after each hit: "aa"
// occurs twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(GLTest, AVertexCompileErrorIsPrintedAtEveryUseAndTheFragmentIsNotCompiled)
{
    // The fragment source is valid, so a missing "frag" message can only mean that its stage
    // produced no error, and the compile count below shows that it was not even tried.
    OpenglShader shader("#version 330\nvoid main() { this is not glsl }\n", kFragment);
    // Created after the shader, so the counts cover the two uses and not the constructor.
    GLCallCounter calls;
    testing::internal::CaptureStdout();
    shader.useProgram();
    // A failed build is not remembered: the second use compiles and prints again.
    shader.useProgram();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Occurrences(printed, "Shader vert error:\n"), 2u) << printed;
    EXPECT_EQ(Occurrences(printed, "frag"), 0u);
    EXPECT_FALSE(shader.isBuilt());
    EXPECT_EQ(calls.count("glCompileShader"), 2);   // the vertex stage only, once per use
    // Equal counts mean that a failed build deletes the shader objects it created, so repeated
    // uses do not pile them up.
    EXPECT_EQ(calls.count("glCreateShader"), calls.count("glDeleteShader"));
}

TEST_F(GLTest, ALongCompileLogIsCutToItsBuffer)
{
    // Every line an error of its own, so that the log runs far past 512 characters.
    std::string fragment = "#version 330\nout vec4 c;\nvoid main() {\n";
    for (int i = 0; i < 60; ++i)
        fragment += "    float value" + std::to_string(i) + " = undeclaredName" + std::to_string(i) + ";\n";
    fragment += "    c = vec4(1.0);\n}\n";
    OpenglShader shader(kVertex, fragment);
    testing::internal::CaptureStdout();
    shader.useProgram();
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string head = "Shader frag error:\n";
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    ASSERT_EQ(printed.rfind(head, 0), 0u) << printed;
    // The first error must survive and the last must not, so the log is cut at its end and keeps
    // its beginning.
    EXPECT_NE(printed.find("undeclaredName0"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("undeclaredName59"), std::string::npos) << "the log was not cut";
    // The heading has 19 characters, so at most 19 + 512 + 1 = 532 may be printed.
    EXPECT_LE(printed.size(), head.size() + 512 + 1);
    EXPECT_FALSE(shader.isBuilt());
}

TEST_F(GLTest, ALinkErrorIsPrintedAndTheProgramStaysUnbuilt)
{
    // Each stage compiles, but the vertex stage has no main.
    OpenglShader shader("#version 330\nvoid helper() { gl_Position = vec4(0.0); }\n",
                        "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    testing::internal::CaptureStdout();
    shader.useProgram();
    const std::string printed = testing::internal::GetCapturedStdout();
    // The link message stands at the very start of the output, so neither stage printed a compile
    // error before it.
    EXPECT_EQ(printed.rfind("Program error:\n", 0), 0u) << printed;
    EXPECT_FALSE(shader.isBuilt());
    EXPECT_EQ(shader.getUniformLocation("c"), -1);
}

TEST_F(GLTest, TheFirstLocationOfAnAttributeIsKept)
{
    OpenglShader shader(kVertex, kFragment);
    shader.addAttributeBinding("position", 0);
    // Location 3 is used by no other attribute, so a later binding that replaced the first would
    // show up as 3 instead of 0. Bindings have to come before useProgram, since GL applies them
    // when the program is linked.
    shader.addAttributeBinding("position", 3);
    shader.addAttributeBinding("input_uv", 1);
    shader.useProgram();
    ASSERT_TRUE(shader.isBuilt());
    EXPECT_EQ(shader.getAttributeLocation("position"), 0);
    EXPECT_EQ(shader.getAttributeLocation("input_uv"), 1);
    // GL keeps a program alive while it is current, so it is released before the shader goes out
    // of scope.
    glUseProgram(0);
}

TEST_F(GLTest, SettersBeforeTheBuildDoNothing)
{
    OpenglShader shader(kVertex, kFragment);
    GLCallCounter calls;
    // Without a linked program there is no location to set, and a GL call here would act on
    // whatever program is current. The zero total below proves that each setter returns before
    // reaching GL.
    shader.setUniform1f("amount", 2.0f);
    shader.setUniform4f("amount", Color(1, 0, 0, 1));
    shader.setUniformMatrix4f("amount", Mat4(), 1);
    shader.setUniformTexture("videoTexture", GL_TEXTURE_2D, 0, 3);
    shader.setAttribute3fv(0, nullptr, 20);
    shader.disableVertexAttributeArray(0);
    EXPECT_EQ(shader.getAttributeLocation("position"), -1);
    EXPECT_EQ(calls.total(), 0);
}

TEST_F(GLTest, ATextureIsBoundOnItsUnitEvenForANameTheProgramLacks)
{
    OpenglShader shader(kVertex, kFragment);
    shader.useProgram();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // The sampler's location is -1, but the binding belongs to the texture unit and not to the
    // program, so it must still happen. Unit 3 means GL_TEXTURE0 + 3.
    shader.setUniformTexture("noSuchSampler", GL_TEXTURE_2D, texture, 3);
    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // This query answers for the active unit only, so it tells about unit 3 because the setter
    // left that unit active.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLenum>(active), GL_TEXTURE3);
    EXPECT_EQ(static_cast<GLuint>(bound), texture);
    // Unbinding also acts on the active unit, so it has to come before the switch back to unit 0.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(1, &texture);
    glUseProgram(0);
}

TEST_F(GLTest, AttributesTheProgramLacksAreLeftAlone)
{
    OpenglShader shader(kVertex, kFragment);
    shader.useProgram();
    GLCallCounter calls;
    shader.setAttribute2fv(-1, nullptr, 16);   // would be a GL error if passed on
    shader.setAttribute3fv("noSuchAttribute", nullptr, 20);
    shader.disableVertexAttributeArray(-1);
    // Counts cannot be negative, so a zero sum means that neither function was called.
    EXPECT_EQ(calls.count("glEnableVertexAttribArray") + calls.count("glDisableVertexAttribArray"), 0);
    glUseProgram(0);
}

// A program whose uniforms the tests read back.
class UniformProgram {
public:
    // The vertex stage adds up something from each uniform and the fragment stage outputs the sum;
    // an unused uniform could be optimised away and have no location to read. Indexing transforms
    // up to [2] keeps all three array elements active.
    UniformProgram()
        : mShader("#version 330\nuniform mat3 transforms[3];\nuniform mat4 matrix;\nuniform vec3 v3;\n"
                  "uniform vec4 v4;\nuniform vec4 colour;\nout vec4 sum;\n"
                  "void main() { sum = vec4(transforms[0][0] + transforms[1][1] + transforms[2][2], 1.0) + "
                  "matrix[3] + vec4(v3, 1.0) + v4 + colour; gl_Position = vec4(0.0); }\n",
                  "#version 330\nin vec4 sum;\nout vec4 c;\nvoid main() { c = sum; }\n")
    {
        // The first use builds the program and leaves it current, which the glUniform calls behind
        // the setters need.
        mShader.useProgram();
    }
    // This body runs before mShader is destroyed, so the program is no longer current by then.
    ~UniformProgram() { glUseProgram(0); }
    // `floats` must be the full size of the uniform, such as 9 for a mat3 or 16 for a mat4: GL
    // writes that many values without knowing the buffer's length. An array is read one element at
    // a time, by a name such as "transforms[1]". If the name is unknown, GL writes nothing and the
    // -99 values make the comparison fail.
    std::vector<float> read(const char* name, int floats)
    {
        std::vector<float> values(static_cast<size_t>(floats), -99.0f);
        glGetUniformfv(mShader.program(), glGetUniformLocation(mShader.program(), name), values.data());
        return values;
    }
    OpenglShader mShader;
};

TEST_F(GLTest, AffineTransformsGoUpAsColumnsOfMat3)
{
    UniformProgram program;
    Affine transforms[3] = {Affine(true), Affine(true), Affine(2, 3, 4, 5, 6, 7)};
    transforms[1].setTranslate(5, -2);
    program.mShader.setUniformMatrix3f("transforms", transforms, 3);

    const std::vector<float> identity = program.read("transforms[0]", 9);
    EXPECT_EQ(identity, std::vector<float>({1, 0, 0, 0, 1, 0, 0, 0, 1}));
    // GL returns a mat3 column by column, so indices 6 to 8 are the third column, which holds the
    // translation and a 1.
    const std::vector<float> translation = program.read("transforms[1]", 9);
    EXPECT_EQ(translation[6], 5.0f);
    EXPECT_EQ(translation[7], -2.0f);
    EXPECT_EQ(translation[8], 1.0f);
    // (a, b, c, d, e, f) = (2, 3, 4, 5, 6, 7): columns (a, b, 0), (c, d, 0), (e, f, 1).
    EXPECT_EQ(program.read("transforms[2]", 9), std::vector<float>({2, 3, 0, 4, 5, 0, 6, 7, 1}));
}

TEST_F(GLTest, AMat4GoesUpInStorageOrder)
{
    UniformProgram program;
    Mat4 m;
    m.setTranslate(1, 2, 3);
    program.mShader.setUniformMatrix4f("matrix", m, 1);
    // The loop alone would accept any layout that Mat4 happens to store. The three fixed positions
    // below pin it down: the translation must lie in the fourth column, which starts at 3 * 4 =
    // 12.
    const std::vector<float> values = program.read("matrix", 16);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(values[k], static_cast<float>(m[k])) << k;
    EXPECT_EQ(values[12], 1.0f);
    EXPECT_EQ(values[13], 2.0f);
    EXPECT_EQ(values[14], 3.0f);
}

TEST_F(GLTest, VectorsAndColoursGoUpInTheirOrder)
{
    UniformProgram program;
    // Each component has its own value, so a swapped order cannot pass. Values such as 0.1 have no
    // exact binary form, but they round to the same float as the expected literals, so exact
    // comparison holds.
    program.mShader.setUniform3f("v3", Vec3(1.5, -2.0, 3.25));
    program.mShader.setUniform4f("v4", Vec4(0.5, 0.25, 0.125, 1.0));
    program.mShader.setUniform4f("colour", Color(0.1, 0.2, 0.3, 0.4));
    EXPECT_EQ(program.read("v3", 3), std::vector<float>({1.5f, -2.0f, 3.25f}));
    EXPECT_EQ(program.read("v4", 4), std::vector<float>({0.5f, 0.25f, 0.125f, 1.0f}));
    EXPECT_EQ(program.read("colour", 4), std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f}));
}

} // namespace
