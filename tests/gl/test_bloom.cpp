// Bloom: the programs and their log lines, the passes over a real frame, the corner copy, the fade,
// small windows and missing shader files.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "GlTest.h"
#include "app/Kaldrex.h"
#include "render/EffectManager.h"
#include "support/TempDir.h"

namespace {

const int W = gltest::kWidth;
const int H = gltest::kHeight;

GLhandleARB Compile(GLenum kind, const char* text)
{
    GLhandleARB shader = glCreateShaderObjectARB(kind);
    glShaderSourceARB(shader, 1, &text, nullptr);
    glCompileShaderARB(shader);
    return shader;
}

// Hands its source texture on unchanged: with it in every pass the copies can be followed.
GLhandleARB PassThroughProgram()
{
    GLhandleARB program = glCreateProgramObjectARB();
    glAttachObjectARB(program, Compile(GL_VERTEX_SHADER_ARB,
                                       "void main(){gl_TexCoord[0]=gl_MultiTexCoord0;gl_Position=ftransform();}"));
    glAttachObjectARB(program, Compile(GL_FRAGMENT_SHADER_ARB,
                                       "uniform sampler2D source_tex;"
                                       "void main(){gl_FragColor=vec4(texture2D(source_tex,gl_TexCoord[0].st).rgb,1.0);}"));
    glLinkProgramARB(program);
    return program;
}

GLint SourceLength(unsigned int shader)
{
    GLint length = -1;
    glGetObjectParameterivARB(shader, GL_OBJECT_SHADER_SOURCE_LENGTH_ARB, &length);
    return length;
}

GLint Linked(unsigned int program)
{
    GLint linked = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    return linked;
}

// Orthographic pixel coordinates, y up, as the window counts them.
void PixelSpace()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, W, 0, H, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Rect(float x0, float y0, float x1, float y1, float r, float g, float b)
{
    glColor3f(r, g, b);
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}

int At(const std::vector<uint8_t>& px, int x, int y, int channel = 0) { return px[(size_t(y) * W + x) * 4 + channel]; }

std::vector<std::string> LogLines()
{
    std::ifstream in("Kaldrex.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class Bloom : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!GLEW_ARB_fragment_shader || !GLEW_ARB_vertex_shader) GTEST_SKIP() << "no GLSL";
        saved.reset(new EffectManager(EffectManager::Instance()));
        bShadersActive = true;
        EffectManager& effects = EffectManager::Instance();
        effects.Init();
        if (!effects.sceneTexture) effects.sceneTexture = CreateEmptyTexture(W, H);
        if (!effects.bloomTexture) effects.bloomTexture = CreateEmptyTexture(kBloomWidth, kBloomHeight);
        glViewport(0, 0, W, H);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);   // the world's drawing leaves blending on
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        PixelSpace();
    }
    void TearDown() override
    {
        if (IsSkipped()) return;
        const unsigned int scene = EffectManager::Instance().sceneTexture;
        const unsigned int bloom = EffectManager::Instance().bloomTexture;
        EffectManager::Instance() = *saved;
        EffectManager::Instance().sceneTexture = scene;
        EffectManager::Instance().bloomTexture = bloom;
        glActiveTextureARB(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glColor3f(1, 1, 1);
    }
    std::unique_ptr<EffectManager> saved;   // the fields as the test found them
};

}  // namespace

// Runs the body in a folder of its own that sees the game's res/, so the log it reads is its own even
// when other test processes start beside it.
class OwnFolder {
public:
    OwnFolder()
    {
        if (folder.path().empty() || !getcwd(home, sizeof(home))) return;
        const std::string res = std::string(home) + "/res";
        ok = symlink(res.c_str(), folder.File("res").c_str()) == 0 && chdir(folder.path().c_str()) == 0;
    }
    ~OwnFolder()
    {
        if (ok && chdir(home) != 0) ADD_FAILURE() << "could not return to " << home;
    }
    bool ok = false;

private:
    char home[4096] = {0};
    testsupport::TempDir folder{"kaldrex_bloomlog_"};
};

TEST_F(Bloom, InitBuildsFourProgramsAndLogsThemInOrder)
{
    OwnFolder own;
    ASSERT_TRUE(own.ok);
    EffectManager& effects = EffectManager::Instance();
    effects.Init();
    for (unsigned int program : {effects.brightProgram, effects.blurXProgram, effects.blurYProgram, effects.composeProgram})
        EXPECT_TRUE(Linked(program)) << program;
    for (unsigned int shader : {effects.brightVertexShader, effects.composeFragmentShader}) EXPECT_GT(SourceLength(shader), 0);

    const std::vector<std::string> lines = LogLines();
    size_t start = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("Shaders supported and turned on") != std::string::npos) start = i;
    ASSERT_LT(start + 4, lines.size());
    const char* names[4] = {"Shader: Bright, GLSL Info: ", "Shader: BlurX, GLSL Info: ", "Shader: BlurY, GLSL Info: ",
                            "Shader: Compose, GLSL Info: "};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NE(lines[start + 1 + k].find(names[k]), std::string::npos) << lines[start + 1 + k];
        EXPECT_NE(lines[start + 1 + k].find("src/render/EffectManager.cpp"), std::string::npos);
    }

    bShadersActive = false;
    const unsigned int before = effects.composeProgram;
    effects.Init();
    EXPECT_EQ(effects.composeProgram, before);
    EXPECT_NE(LogLines().back().find("Shaders not supported or turned off"), std::string::npos);
}

TEST_F(Bloom, MissingOrEmptyShaderFilesHandNothingOver)
{
    testsupport::TempDir dir("kaldrex_bloom_");
    ASSERT_FALSE(dir.path().empty());
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    mkdir("res", 0755);
    mkdir("res/shaders", 0755);
    std::fclose(std::fopen("res/shaders/bright.frag", "w"));   // empty; the other seven are missing

    EffectManager& effects = EffectManager::Instance();
    effects.Init();
    const unsigned int shaders[8] = {effects.brightVertexShader, effects.brightFragmentShader, effects.blurXVertexShader,
                                     effects.blurXFragmentShader, effects.blurYVertexShader, effects.blurYFragmentShader,
                                     effects.composeVertexShader, effects.composeFragmentShader};
    for (unsigned int shader : shaders) {
        EXPECT_NE(shader, 0u);
        EXPECT_EQ(SourceLength(shader), 0) << shader;
    }
    EXPECT_FALSE(Linked(effects.composeProgram));
    // Without its programs the bloom is left out; nothing breaks.
    Rect(100, 100, 200, 200, 1, 1, 1);
    effects.Apply(W, H, 0.0f);
    while (glGetError() != GL_NO_ERROR) {
    }

    ASSERT_EQ(chdir(cwd), 0);
}

// A res/ whose shader text does not compile, one file at a time: the info log lines are written as
// ever, and the frame reaches the screen exactly as the scene drew it, never a pass of a program that
// did not link (with a broken compose, the frame would show only its blurred highlights).
TEST_F(Bloom, AProgramThatDoesNotLinkLeavesTheFrameAsDrawn)
{
    const char* const files[] = {"bright.vert", "bright.frag", "blurx.vert", "blurx.frag",
                                 "blury.vert",  "blury.frag",  "compose.vert", "compose.frag"};
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    for (const char* broken : files) {
        SCOPED_TRACE(broken);
        char dir[] = "/tmp/kaldrex_broken_shader_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        const std::string shaders = std::string(dir) + "/res/shaders/";
        mkdir((std::string(dir) + "/res").c_str(), 0755);
        mkdir(shaders.c_str(), 0755);
        for (const char* file : files) {
            std::ifstream in(std::string(cwd) + "/res/shaders/" + file, std::ios::binary);
            std::ofstream out(shaders + file, std::ios::binary);
            if (file == broken) out << "void main( { this is no shader\n";
            else out << in.rdbuf();
        }
        ASSERT_EQ(chdir(dir), 0);

        EffectManager& effects = EffectManager::Instance();
        effects.Init();
        EXPECT_FALSE(effects.bloomLinked);
        int infoLines = 0;
        for (const std::string& line : LogLines()) infoLines += line.find(", GLSL Info: ") != std::string::npos;
        EXPECT_EQ(infoLines, 4);

        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        PixelSpace();
        Rect(0, 0, W, H, 0.3f, 0.2f, 0.1f);
        Rect(300, 250, 500, 350, 1, 1, 1);
        const std::vector<uint8_t> before = gltest::ReadPixels(0, 0, W, H);
        effects.Apply(W, H, 0.5f);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_TRUE(gltest::ReadPixels(0, 0, W, H) == before) << "the frame was changed";

        ASSERT_EQ(chdir(cwd), 0);
        std::system(("rm -rf '" + std::string(dir) + "'").c_str());
    }
    // The game's own text links, and the bloom is back.
    EffectManager::Instance().Init();
    EXPECT_TRUE(EffectManager::Instance().bloomLinked);
}

TEST_F(Bloom, BrightSpotGlowsOntoItsNeighbours)
{
    Rect(396, 296, 404, 304, 1, 1, 1);
    const std::vector<uint8_t> before = gltest::ReadPixels(0, 0, W, H);
    EffectManager::Instance().Apply(W, H, 0.0f);
    const std::vector<uint8_t> after = gltest::ReadPixels(0, 0, W, H);

    EXPECT_GE(At(after, 400, 300), 250);
    for (int d : {3, 6}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(At(before, 400 + 4 + d, 300), 0);
        EXPECT_GT(At(after, 400 + 4 + d, 300), 8);
        EXPECT_GT(At(after, 400, 300 - 4 - d), 8);
    }
    EXPECT_GT(At(after, 400 + 4 + 3, 300), At(after, 400 + 4 + 6, 300));
    // Far away the frame stays black, the old corner included: the compose quad overwrote it.
    EXPECT_LE(At(after, 700, 100), 2);
    EXPECT_LE(At(after, 50, 550), 2);
}

// The glow is blurred over six corner texels (twelve window pixels) each way and stretched over the
// window with filtering: it falls pixel by pixel (an unfiltered stretch would repeat every value on
// two pixels) and ends where the blur ends, along both axes.
TEST_F(Bloom, GlowFallsOffSmoothlyAndEndsWithTheBlur)
{
    Rect(396, 296, 404, 304, 1, 1, 1);
    EffectManager::Instance().Apply(W, H, 0.0f);
    const std::vector<uint8_t> after = gltest::ReadPixels(0, 0, W, H);

    struct Way {
        const char* name;
        int dx, dy;
    };
    for (const Way w : {Way{"right", 1, 0}, Way{"left", -1, 0}, Way{"up", 0, 1}, Way{"down", 0, -1}}) {
        SCOPED_TRACE(w.name);
        // The spot covers window pixels 396..403 (and rows 296..303): its last lit pixel that way.
        const int edgeX = w.dx > 0 ? 403 : 396, edgeY = w.dy > 0 ? 303 : 296;
        const int x0 = w.dx ? edgeX : 400, y0 = w.dy ? edgeY : 300;
        for (int d = 1; d <= 12; ++d)
            EXPECT_LT(At(after, x0 + w.dx * d, y0 + w.dy * d), At(after, x0 + w.dx * (d - 1), y0 + w.dy * (d - 1)))
                << d << " pixels beyond the spot";
        EXPECT_GT(At(after, x0 + w.dx * 12, y0 + w.dy * 12), 0);
        for (int d = 16; d <= 20; ++d) EXPECT_EQ(At(after, x0 + w.dx * d, y0 + w.dy * d), 0) << d;
    }
}

TEST_F(Bloom, DullFrameStaysAsDrawnAndStageFadesToBlack)
{
    struct Case {
        float stage;
        double scale;   // of the drawn brightness
    };
    for (const Case c : {Case{0.0f, 1.0}, Case{0.5f, 0.5}, Case{1.0f, 0.0}}) {
        SCOPED_TRACE(c.stage);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        PixelSpace();
        Rect(0, 0, W, H, 0.4f, 0.3f, 0.2f);
        Rect(600, 0, W, 200, 0.1f, 0.5f, 0.45f);
        const std::vector<uint8_t> before = gltest::ReadPixels(0, 0, W, H);
        EffectManager::Instance().Apply(W, H, c.stage);
        const std::vector<uint8_t> after = gltest::ReadPixels(0, 0, W, H);
        for (int y = 10; y < H; y += 97)
            for (int x = 10; x < W; x += 89)
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_NEAR(At(after, x, y, ch), At(before, x, y, ch) * c.scale, 3.0) << x << "," << y;
        glActiveTextureARB(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glDisable(GL_TEXTURE_2D);
    }
    // Apply leaves unit 1 active and no program in use.
}

// The compose reads the frame one texel a pixel: fine detail must come back on the very pixels it was
// drawn on, neither shifted nor smeared into its neighbours.
TEST_F(Bloom, FineDetailOfADullFrameComesBackOnItsOwnPixels)
{
    struct Case {
        const char* name;
        int stepX, stepY;   // a line every step pixels across or up; 0: none that way
    };
    for (const Case c : {Case{"columns", 2, 0}, Case{"rows", 0, 2}, Case{"grid", 3, 3}}) {
        SCOPED_TRACE(c.name);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        PixelSpace();
        Rect(0, 0, W, H, 0.1f, 0.15f, 0.2f);
        if (c.stepX)
            for (int x = 0; x < W; x += c.stepX) Rect(float(x), 0, float(x + 1), float(H), 0.5f, 0.4f, 0.3f);
        if (c.stepY)
            for (int y = 0; y < H; y += c.stepY) Rect(0, float(y), float(W), float(y + 1), 0.3f, 0.5f, 0.2f);
        const std::vector<uint8_t> before = gltest::ReadPixels(0, 0, W, H);
        EffectManager::Instance().Apply(W, H, 0.0f);
        const std::vector<uint8_t> after = gltest::ReadPixels(0, 0, W, H);
        int worst = 0;
        for (size_t k = 0; k < before.size(); ++k)
            if (k % 4 != 3) worst = std::max(worst, std::abs(int(after[k]) - int(before[k])));
        EXPECT_LE(worst, 1);
        glActiveTextureARB(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glDisable(GL_TEXTURE_2D);
    }
}

TEST_F(Bloom, CornerIsCopiedFromTheTopRowsOfTheWindow)
{
    EffectManager& effects = EffectManager::Instance();
    const GLhandleARB pass = PassThroughProgram();
    ASSERT_TRUE(Linked(pass));
    effects.brightProgram = effects.blurXProgram = effects.blurYProgram = pass;
    // Lower half blue, upper half green: shrunk into the corner, the copy must hold both, blue first.
    Rect(0, 0, W, H / 2, 0, 0, 1);
    Rect(0, H / 2, W, H, 0, 1, 0);
    effects.Apply(W, H, 0.0f);

    GLint active = 0, program = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    EXPECT_EQ(active, GL_TEXTURE1_ARB);
    program = GLint(glGetHandleARB(GL_PROGRAM_OBJECT_ARB));
    EXPECT_EQ(program, 0);

    std::vector<uint8_t> texels(size_t(kBloomWidth) * kBloomHeight * 3);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, effects.bloomTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    ASSERT_EQ(width, kBloomWidth);
    ASSERT_EQ(height, kBloomHeight);
    const auto texel = [&](int x, int y, int ch) { return int(texels[(size_t(y) * kBloomWidth + x) * 3 + ch]); };
    for (int x : {5, 200, 395}) {
        EXPECT_GT(texel(x, 20, 2), 240);    // texture row 0 is window row 300: the bottom of the shrunk frame
        EXPECT_LT(texel(x, 20, 1), 15);
        EXPECT_GT(texel(x, 280, 1), 240);   // and row 299 is window row 599, its top
        EXPECT_LT(texel(x, 280, 2), 15);
    }
}

TEST_F(Bloom, WindowSmallerThanTheCornerKeepsTheFrame)
{
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{399, 600}, Case{800, 299}, Case{0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Rect(0, 0, W, H, 0.2f, 0.6f, 0.9f);
        Rect(100, 100, 140, 140, 1, 1, 1);
        const std::vector<uint8_t> before = gltest::ReadPixels(0, 0, W, H);
        EffectManager::Instance().Apply(c.width, c.height, 1.0f);
        EXPECT_EQ(gltest::ReadPixels(0, 0, W, H), before);
    }
}
