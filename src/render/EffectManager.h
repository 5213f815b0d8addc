#pragma once
// Bloom: the frame is captured, its bright parts are blurred in a 400 by 300 corner of the back
// buffer and composed back over the whole window. Also reads shader sources.
#include <cstddef>
#include <memory>
#include <string>

class EffectManager {
public:
    static EffectManager& Instance();
    virtual ~EffectManager() {}

    void Init();                                   // builds the four programs when GLSL is in use
    void Apply(int width, int height, float stage);   // nothing unless all four programs linked

    // The whole text of a file, zero-terminated; null for a null path, a missing or an empty file.
    static std::unique_ptr<char[]> ReadTextFile(const char* path);
    // The same for a file's bytes already in memory: null when there are none.
    static std::unique_ptr<char[]> TextFromBytes(const char* bytes, size_t size);
    // Hands a shader object the text of a file; a missing or empty file hands it nothing, so the
    // shader fails to compile and its info log says so.
    static void SourceFromFile(unsigned int shader, const char* path);
    // Attaches both shaders, links the program and returns its info log (at most 1023 characters).
    static std::string LinkProgram(unsigned int program, unsigned int vertexShader, unsigned int fragmentShader);
    // Whether the program linked: one that did not must never be put to use.
    static bool Linked(unsigned int program);

    unsigned int bloomTexture = 0;
    unsigned int sceneTexture = 0;
    unsigned int blurXProgram = 0, blurXFragmentShader = 0, blurXVertexShader = 0;
    unsigned int blurYProgram = 0, blurYFragmentShader = 0, blurYVertexShader = 0;
    unsigned int brightProgram = 0, brightFragmentShader = 0, brightVertexShader = 0;
    unsigned int composeProgram = 0, composeFragmentShader = 0, composeVertexShader = 0;
    // All four programs linked. The passes build on one another and the last one draws the whole
    // frame anew: without any of them the bloom is left out and the frame stays as the scene drew it.
    bool bloomLinked = false;

private:
    EffectManager() = default;
};

// The size of the reduced render target and of the scratch corner of the window.
extern const int kBloomWidth;
extern const int kBloomHeight;
