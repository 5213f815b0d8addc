#include "render/EffectManager.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "base/LogManager.h"
#include "base/ShellState.h"
#include "platform/RegularFile.h"
#include "render/Overlay.h"

const int kBloomWidth = 400;
const int kBloomHeight = 300;

EffectManager& EffectManager::Instance()
{
    static EffectManager effects;
    return effects;
}

namespace {

void LinkAndReport(GLhandleARB program, GLhandleARB vertex, GLhandleARB fragment, const char* name)
{
    const std::string info = EffectManager::LinkProgram(program, vertex, fragment);
    LOG(INFO, "Shader: %s, GLSL Info: %s", name, info.c_str());
}

void SetInt(GLhandleARB program, const char* name, int value)
{
    glUniform1iARB(glGetUniformLocationARB(program, name), value);
}

void SetFloat(GLhandleARB program, const char* name, float value)
{
    glUniform1fARB(glGetUniformLocationARB(program, name), value);
}

void BindClamped(unsigned int texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Where every read of a pass lands on the middle of a texel, the linear filter weighs that one texel
// alone, and the software renderers spend several times as long on it as on a plain read of the
// texel: such a pass reads its texture unfiltered, with exactly the same result.
void ReadTexelsWhole(bool whole)
{
    const GLint filter = whole ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// The whole frame (or the reduced picture) drawn upright into the corner at the top left.
void DrawCornerQuad()
{
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, float(kBloomHeight));
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(float(kBloomWidth), float(kBloomHeight));
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(float(kBloomWidth), 0.0f);
    glEnd();
}

}  // namespace

void EffectManager::Init()
{
    if (!bShadersActive) {
        LOG(INFO, "Shaders not supported or turned off");
        return;
    }
    LOG(INFO, "Shaders supported and turned on");

    blurXVertexShader = glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    blurXFragmentShader = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    blurYVertexShader = glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    blurYFragmentShader = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    brightVertexShader = glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    brightFragmentShader = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    composeVertexShader = glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    composeFragmentShader = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);

    SourceFromFile(blurXVertexShader, "res/shaders/blurx.vert");
    SourceFromFile(blurXFragmentShader, "res/shaders/blurx.frag");
    SourceFromFile(blurYVertexShader, "res/shaders/blury.vert");
    SourceFromFile(blurYFragmentShader, "res/shaders/blury.frag");
    SourceFromFile(brightVertexShader, "res/shaders/bright.vert");
    SourceFromFile(brightFragmentShader, "res/shaders/bright.frag");
    SourceFromFile(composeVertexShader, "res/shaders/compose.vert");
    SourceFromFile(composeFragmentShader, "res/shaders/compose.frag");

    const unsigned int shaders[8] = {blurXVertexShader, blurXFragmentShader, blurYVertexShader,
                                     blurYFragmentShader, brightVertexShader, brightFragmentShader,
                                     composeVertexShader, composeFragmentShader};
    for (unsigned int shader : shaders) glCompileShaderARB(shader);

    blurXProgram = glCreateProgramObjectARB();
    blurYProgram = glCreateProgramObjectARB();
    brightProgram = glCreateProgramObjectARB();
    composeProgram = glCreateProgramObjectARB();

    LinkAndReport(brightProgram, brightVertexShader, brightFragmentShader, "Bright");
    LinkAndReport(blurXProgram, blurXVertexShader, blurXFragmentShader, "BlurX");
    LinkAndReport(blurYProgram, blurYVertexShader, blurYFragmentShader, "BlurY");
    LinkAndReport(composeProgram, composeVertexShader, composeFragmentShader, "Compose");
    bloomLinked = Linked(brightProgram) && Linked(blurXProgram) && Linked(blurYProgram) && Linked(composeProgram);
}

void EffectManager::Apply(int width, int height, float stage)
{
    // The scratch corner must fit inside the window; in a smaller one the frame stays as drawn.
    if (width < kBloomWidth || height < kBloomHeight) return;
    if (!bloomLinked) return;
    const int cornerY = height - kBloomHeight;

    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, width, height, 0);

    glUseProgramObjectARB(brightProgram);
    SetInt(brightProgram, "source_tex", 0);
    SetFloat(brightProgram, "width", float(kBloomWidth));
    SetFloat(brightProgram, "height", float(kBloomHeight));
    glEnable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    BindClamped(sceneTexture);
    // The four reads of a corner texel fall on the middles of the 2 x 2 window pixels it covers.
    ReadTexelsWhole(width == 2 * kBloomWidth && height == 2 * kBloomHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const ScreenProjection screen(0.0, double(width), double(height), 0.0);
    DrawCornerQuad();

    glBindTexture(GL_TEXTURE_2D, bloomTexture);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, cornerY, kBloomWidth, kBloomHeight, 0);

    glUseProgramObjectARB(blurXProgram);
    SetInt(blurXProgram, "source_tex", 0);
    SetFloat(blurXProgram, "width", float(kBloomWidth));
    glEnable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    BindClamped(bloomTexture);
    // The corner is drawn one texel a pixel: both blurs read whole texels (the blur along y keeps the
    // same texture, and so its filter).
    ReadTexelsWhole(true);
    DrawCornerQuad();
    glBindTexture(GL_TEXTURE_2D, bloomTexture);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, cornerY, kBloomWidth, kBloomHeight, 0);

    glUseProgramObjectARB(blurYProgram);
    SetInt(blurYProgram, "source_tex", 0);
    SetFloat(blurYProgram, "height", float(kBloomHeight));
    glEnable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, bloomTexture);
    DrawCornerQuad();
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, cornerY, kBloomWidth, kBloomHeight, 0);

    glUseProgramObjectARB(composeProgram);
    SetInt(composeProgram, "source_tex", 1);
    SetInt(composeProgram, "bloom_tex", 0);
    SetFloat(composeProgram, "stage", stage);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    BindClamped(bloomTexture);
    // The glow is stretched over the whole window: filtered, it spreads smoothly between its texels.
    ReadTexelsWhole(false);
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    BindClamped(sceneTexture);
    // The frame covers the window one texel a pixel.
    ReadTexelsWhole(true);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, float(height));
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(float(width), float(height));
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(float(width), 0.0f);
    glEnd();

    glUseProgramObjectARB(0);
}

// Far beyond any shader source.
static const long kMaxTextLength = 64L << 20;

std::string EffectManager::LinkProgram(unsigned int program, unsigned int vertexShader, unsigned int fragmentShader)
{
    glAttachObjectARB(program, vertexShader);
    glAttachObjectARB(program, fragmentShader);
    glLinkProgramARB(program);
    char info[1024];
    info[0] = '\0';
    GLsizei length = 0;
    glGetInfoLogARB(program, sizeof(info), &length, info);
    info[sizeof(info) - 1] = '\0';
    return info;
}

bool EffectManager::Linked(unsigned int program)
{
    if (!program) return false;
    GLint linked = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    return linked != 0;
}

void EffectManager::SourceFromFile(unsigned int shader, const char* path)
{
    std::unique_ptr<char[]> text = ReadTextFile(path);
    if (!text) return;
    const GLcharARB* source = text.get();
    glShaderSourceARB(shader, 1, &source, nullptr);
}

std::unique_ptr<char[]> EffectManager::ReadTextFile(const char* path)
{
    if (!path) return nullptr;
    // Only a regular file of a shader's size: a FIFO would block, a device could be read forever.
    FileCheck check;
    std::FILE* file = OpenRegularFile(path, kMaxTextLength, &check);
    if (!file) return nullptr;

    // The file as it was when opened: what it grows by meanwhile is not read.
    std::string bytes;
    if (check.size > 0) ReadToEnd(file, size_t(check.size), bytes);
    std::fclose(file);
    // Nothing could be read (a directory, a read error): no text, as for an empty file.
    return TextFromBytes(bytes.data(), bytes.size());
}

std::unique_ptr<char[]> EffectManager::TextFromBytes(const char* bytes, size_t size)
{
    if (!bytes || size == 0) return nullptr;
    std::unique_ptr<char[]> text(new (std::nothrow) char[size + 1]);
    if (!text) return nullptr;
    std::memcpy(text.get(), bytes, size);
    text[size] = '\0';
    return text;
}
