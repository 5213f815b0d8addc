// The shell's renderer set-up, viewport and window procedure, in the test runner's real context.
#include "GlTest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Kaldrex.h"
#include "base/LogManager.h"
#include "base/Settings.h"
#include "render/EffectManager.h"
#include "stages/GameStage.h"
#include "stages/GameStageMenu.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// Reads the log of the current directory, so it depends on the change of directory in
// Shell::SetUp. A missing log gives an empty string, and a caller that notes the size first can
// cut off what was there before.
std::string ReadLog()
{
    std::ifstream in("Kaldrex.log", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Leaves the texture bound. When GL refuses the query the two results keep the values they came
// with, so callers preset them.
void TextureSize(GLuint texture, GLint* width, GLint* height)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, height);
}

void ExpectTextureSize(GLuint texture, int width, int height, const char* what)
{
    SCOPED_TRACE(what);
    // Asked before TextureSize binds the name: binding an unused name creates a texture, and the
    // check would then pass for a target that was never made.
    EXPECT_TRUE(glIsTexture(texture));
    // A width of 0 is a right answer for some cases, so -1 marks a query that gave nothing.
    GLint w = -1, h = -1;
    TextureSize(texture, &w, &h);
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
}

bool IsOn(GLenum capability) { return glIsEnabled(capability) == GL_TRUE; }

// Only for state that is a single value: glGetIntegerv writes as many integers as the state has,
// and there is room for one here.
GLint Integer(GLenum name)
{
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

// Takes messages until none is left, so that one posted earlier is not mistaken for the one a case
// is waiting for.
void DrainMessages()
{
    Message m;
    while (PeekMessage(&m)) {
    }
}

// Keeps the runner's GL state as it was, whatever a test changes (the shell's globals start afresh
// for every test anyway), and lets the test's stage go with it. Runs in a directory of its own that sees the game's res/, so that the log it reads is its own even
// while other test processes write theirs beside the game.
class Shell : public ::testing::Test {
protected:
    void SetUp() override
    {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        // GL keeps an error until it is read, so one left over from earlier code would be blamed
        // on the function under test.
        while (glGetError() != GL_NO_ERROR) {
        }
        ASSERT_NE(nullptr, getcwd(previousDir, sizeof previousDir));
        ASSERT_FALSE(folder.path().empty());
        dir = folder.path();
        // The link needs the full path of the old directory; a relative one would be looked up
        // inside the new folder and point at itself.
        ASSERT_EQ(0, symlink((std::string(previousDir) + "/res").c_str(), (dir + "/res").c_str()));
        ASSERT_EQ(0, chdir(dir.c_str()));
        LogManager::Instance();   // its first use empties the log, which must not happen mid-test
    }
    // Runs even when an assertion has stopped SetUp half way, so each step has to cope with a
    // set-up that did not finish.
    void TearDown() override
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
        currentStage.reset();
        // An empty previousDir means that getcwd gave nothing to return to. The return comes
        // before the folder member is destroyed, so the process is not left standing in it.
        if (previousDir[0] && chdir(previousDir) != 0) ADD_FAILURE() << "could not return to " << previousDir;
    }

    char previousDir[4096] = {};
    testsupport::TempDir folder{"kaldrex-shell-"};
    std::string dir;
};

// Everything InitRenderer sets, turned the other way, so that a step it misses shows. Blending is
// left off, as in a new context: the set-up only chooses its function.
void ScrambleRenderState()
{
    glShadeModel(GL_FLAT);
    glClearColor(1.0f, 0.5f, 0.25f, 0.0f);
    glClearDepth(0.5);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glCullFace(GL_FRONT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
}

}  // namespace

TEST_F(Shell, InitRendererFollowsTheSettingsAndTheDriver)
{
    // What the driver offers decides together with the settings: a feature is expected on only
    // where both allow it.
    const bool driverShaders = GLEW_ARB_fragment_shader && GLEW_ARB_vertex_shader;
    const bool driverVBOs = GLEW_ARB_vertex_buffer_object;
    struct Case {
        bool shaders;
        bool vbos;
    };
    const Case cases[] = {{true, true}, {false, false}, {true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("shaders ") + (c.shaders ? "on" : "off") + ", VBOs " + (c.vbos ? "on" : "off"));
        Settings& s = Settings::Instance();
        s.bShaders = c.shaders;
        s.bVBOs = c.vbos;
        s.iScreenWidth = 640;   // the first render targets follow the settings, not the window
        s.iScreenHeight = 480;
        // Both flags start as the opposite of what is expected, so an InitRenderer that leaves one
        // untouched fails. With shaders wanted and offered, for example, the flag starts false and
        // has to become true.
        bShadersActive = !(c.shaders && driverShaders);
        bVBOsActive = !(c.vbos && driverVBOs);
        // With the old stage gone, the menu stage found at the end must have been made by this
        // call.
        currentStage.reset();
        stageCounter = 3;
        ScrambleRenderState();
        // Earlier cases have written the same lines, so only the text after this offset is
        // searched.
        const size_t logStart = ReadLog().size();

        ASSERT_TRUE(InitRenderer());

        EXPECT_EQ(c.shaders && driverShaders, bShadersActive);
        EXPECT_EQ(c.vbos && driverVBOs, bVBOsActive);

        const std::string log = ReadLog().substr(logStart);
        // Position 0 means that the first new text in the log comes from this call and carries
        // this prefix.
        EXPECT_EQ(0u, log.find("INFO    src/app/Kaldrex.cpp : ")) << log;
        EXPECT_NE(std::string::npos, log.find(": Initializing...\n")) << log;
        const bool vbosLine = log.find(": VBOs supported\n") != std::string::npos;
        const bool noVbosLine = log.find(": VBOs not supported\n") != std::string::npos;
        // The two comparisons together demand exactly one of the two lines, and the one that
        // agrees with the flag.
        EXPECT_EQ(bVBOsActive, vbosLine) << log;
        EXPECT_EQ(!bVBOsActive, noVbosLine) << log;
        if (bShadersActive)
            EXPECT_NE(std::string::npos, log.find(": Shaders supported and turned on\n")) << log;
        else
            EXPECT_NE(std::string::npos, log.find(": Shaders not supported or turned off\n")) << log;

        EXPECT_EQ(GL_SMOOTH, Integer(GL_SHADE_MODEL));
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_EQ(0.0f, clear[0]);
        EXPECT_EQ(0.0f, clear[1]);
        EXPECT_EQ(0.0f, clear[2]);
        EXPECT_EQ(1.0f, clear[3]);
        GLfloat depth = 0;
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
        EXPECT_EQ(1.0f, depth);
        EXPECT_TRUE(IsOn(GL_DEPTH_TEST));
        EXPECT_EQ(GL_LEQUAL, Integer(GL_DEPTH_FUNC));
        EXPECT_EQ(GL_NICEST, Integer(GL_PERSPECTIVE_CORRECTION_HINT));
        EXPECT_FALSE(IsOn(GL_BLEND));
        EXPECT_EQ(GL_SRC_ALPHA, Integer(GL_BLEND_SRC));
        EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, Integer(GL_BLEND_DST));
        EXPECT_TRUE(IsOn(GL_LIGHTING));
        EXPECT_TRUE(IsOn(GL_LIGHT0));
        EXPECT_TRUE(IsOn(GL_LIGHT1));
        EXPECT_TRUE(IsOn(GL_CULL_FACE));
        EXPECT_EQ(GL_BACK, Integer(GL_CULL_FACE_MODE));
        EXPECT_TRUE(IsOn(GL_TEXTURE_2D));

        const EffectManager& effects = EffectManager::Instance();
        ExpectTextureSize(effects.sceneTexture, 640, 480, "scene target");
        // The bloom target keeps 400 x 300 whatever the screen size; the resize test expects the
        // same after each of its calls.
        ExpectTextureSize(effects.bloomTexture, 400, 300, "bloom target");

        // The cast also gives null when there is no stage at all, so this covers both a missing
        // and a wrong stage.
        EXPECT_NE(nullptr, dynamic_cast<GameStageMenu*>(currentStage.get()));
        EXPECT_EQ(0, stageCounter);
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    }
}

TEST_F(Shell, ResizeViewportSetsViewProjectionAndTargets)
{
    struct Case {
        int width, height;
        int expectedHeight;
    };
    const Case cases[] = {
        {1024, 768, 768},
        {640, 0, 1},   // a height of 0 would divide by zero in the aspect ratio
        {300, 1000, 1000},
        {0, 0, 1},     // what minimising sends
        {800, 600, 600},
    };
    EffectManager& effects = EffectManager::Instance();
    ResizeViewport(gltest::kWidth, gltest::kHeight);   // so that there are old targets to replace
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The names are kept from before the call, because the manager holds the new ones
        // afterwards.
        const GLuint oldScene = effects.sceneTexture;
        const GLuint oldBloom = effects.bloomTexture;
        // Both matrices get contents that would show in the result if the call multiplied onto
        // them without loading the identity first.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glTranslatef(1.0f, 2.0f, 3.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(30.0f, 0.0f, 0.0f, 1.0f);
        // Neither of the two modes the call has to work in, so the mode checked below must have
        // been set by the call.
        glMatrixMode(GL_TEXTURE);
        // No case expects -7, so a size that is not stored is noticed.
        iWindowWidth = iWindowHeight = -7;

        ResizeViewport(c.width, c.height);

        EXPECT_EQ(c.width, iWindowWidth);
        EXPECT_EQ(c.expectedHeight, iWindowHeight);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(0, viewport[0]);
        EXPECT_EQ(0, viewport[1]);
        EXPECT_EQ(c.width, viewport[2]);
        EXPECT_EQ(c.expectedHeight, viewport[3]);

        ExpectTextureSize(effects.sceneTexture, c.width, c.expectedHeight, "scene target");
        ExpectTextureSize(effects.bloomTexture, 400, 300, "bloom target");
        // A deleted name is no texture any more. The check fails as well if a new target has been
        // given the old name, which GL may do when the old one is deleted first.
        EXPECT_FALSE(glIsTexture(oldScene)) << "old scene target " << oldScene << " kept";
        EXPECT_FALSE(glIsTexture(oldBloom)) << "old bloom target " << oldBloom << " kept";

        EXPECT_EQ(GL_MODELVIEW, Integer(GL_MATRIX_MODE));
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        // The diagonal of a 4 x 4 matrix stored in one row of 16 is at 0, 5, 10 and 15, the
        // multiples of 5.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, m[i]) << "modelview element " << i;

        // gluPerspective(45, width / height, 2, 500), column by column.
        if (c.width > 0) {
            // f is about 2.414. At 1024 x 768 the aspect is 1.333 and the first element about
            // 1.811; at 300 x 1000 it is 0.3 and the element about 8.05. A width of 0 is left out
            // because f / aspect would have no finite value.
            const double f = 1.0 / std::tan(22.5 * M_PI / 180.0);
            const double aspect = double(float(c.width) / float(c.expectedHeight));
            const double expected[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, 502.0 / -498.0, -1,
                                         0,          0, 2000.0 / -498.0, 0};
            glGetFloatv(GL_PROJECTION_MATRIX, m);
            // The tolerance is absolute up to 1 and grows with the element above that, as the
            // rounding of a float does.
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(expected[i], m[i], 1e-5 * std::max(1.0, std::fabs(expected[i])))
                    << "projection element " << i;
        }
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    }
}

TEST_F(Shell, CreateEmptyTextureSurvivesAnySize)
{
    const GLint largest = Integer(GL_MAX_TEXTURE_SIZE);
    struct Case {
        int width, height;
    };
    // Besides negative and empty sizes these hold products that do not fit in 32 bits: 65536 x
    // 65536 is 2 to the 32nd, which would wrap to 0 when the bytes are counted. The last case is
    // just one beyond the driver's limit.
    const Case cases[] = {
        {-5, -5}, {-5, 10}, {10, -5}, {0, 0}, {0, 7}, {100000, 100000}, {100000, 1},
        {1, 100000}, {INT_MAX, INT_MAX}, {65536, 65536}, {INT_MIN, 2}, {largest + 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const GLuint texture = CreateEmptyTexture(c.width, c.height);
        EXPECT_NE(0u, texture);
        EXPECT_EQ(GLint(texture), Integer(GL_TEXTURE_BINDING_2D));
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        GLint w = -1, h = -1;
        TextureSize(texture, &w, &h);
        // Outside the driver's range no particular size is asked for, only a bound texture and no
        // GL error.
        if (c.width >= 0 && c.height >= 0 && c.width <= largest && c.height <= largest) {
            EXPECT_EQ(c.width, w);
            EXPECT_EQ(c.height, h);
        }
        // Deleting the bound texture sets the binding back to 0, so the next case cannot pass its
        // binding check on this one.
        glDeleteTextures(1, &texture);
    }
}

TEST_F(Shell, CreateEmptyTextureIsZeroFilledLinearRgba)
{
    const GLuint texture = CreateEmptyTexture(13, 7);   // odd sizes: no row padding assumed
    EXPECT_EQ(GLint(texture), Integer(GL_TEXTURE_BINDING_2D));
    GLint w = 0, h = 0;
    TextureSize(texture, &w, &h);
    EXPECT_EQ(13, w);
    EXPECT_EQ(7, h);
    GLint levelOne = -1;
    // A level that was never given an image reports a width of 0.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levelOne);
    EXPECT_EQ(0, levelOne) << "no mipmap levels";
    GLint alphaBits = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
    EXPECT_GT(alphaBits, 0);

    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(GL_LINEAR, filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(GL_LINEAR, filter);

    // Filled with a value other than 0, so that a read-back that writes nothing is not taken for a
    // zeroed texture.
    std::vector<uint8_t> texels(13 * 7 * 4, 0xAB);
    // Rows are packed without gaps, which makes the 13 x 7 x 4 = 364 bytes of the buffer exactly
    // enough.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    for (size_t i = 0; i < texels.size(); ++i)
        if (texels[i] != 0) {
            ADD_FAILURE() << "texel byte " << i << " is " << int(texels[i]);
            // One report is enough; a texture full of rubbish would otherwise give up to 364
            // failures.
            break;
        }
    glDeleteTextures(1, &texture);
}

// Each case brings the globals into a state that differs from the expected one where it can, sends
// one message and looks at what has changed.
TEST_F(Shell, WindowProcedureHandlesItsMessages)
{
    struct Case {
        const char* label;
        uint32_t message;
        WParam wParam;
        LParam lParam;
        std::function<void()> before;
        std::function<void()> check;
    };
    auto noKeys = [] {
        for (bool& k : keys) k = false;
    };
    // Counting the keys as well as looking at one shows that the message touched no other entry.
    auto keysDown = [] {
        int n = 0;
        for (bool k : keys) n += k;
        return n;
    };
    // For MSG_ACTIVATE the low word is the kind of activation and the high word tells of
    // minimising. Only the high word decides: minimised while active still clears bActive, and
    // losing the focus alone sets it. For MSG_SIZE the low word is the width and the high word the
    // height, with a height of 0 stored as 1.
    const Case cases[] = {
        {"minimised", MSG_ACTIVATE, MakeLong(ACTIVE_INACTIVE, 1), 0, [] { bActive = true; },
         [] { EXPECT_FALSE(bActive); }},
        {"minimised while active", MSG_ACTIVATE, MakeLong(ACTIVE_ACTIVE, 1), 0, [] { bActive = true; },
         [] { EXPECT_FALSE(bActive); }},
        {"focus lost only", MSG_ACTIVATE, MakeLong(ACTIVE_INACTIVE, 0), 0, [] { bActive = false; },
         [] { EXPECT_TRUE(bActive); }},
        {"restored", MSG_ACTIVATE, MakeLong(ACTIVE_ACTIVE, 0), 0, [] { bActive = false; },
         [] { EXPECT_TRUE(bActive); }},
        {"key down", MSG_KEYDOWN, KEY_A, 1, noKeys,
         [&] { EXPECT_TRUE(keys[KEY_A]); EXPECT_EQ(1, keysDown()); }},
        {"key down, highest code", MSG_KEYDOWN, 0xFF, 1, noKeys,
         [&] { EXPECT_TRUE(keys[0xFF]); EXPECT_EQ(1, keysDown()); }},
        {"key up", MSG_KEYUP, KEY_ESCAPE, LParam(3) << 30,
         [] { for (bool& k : keys) k = true; },
         [&] { EXPECT_FALSE(keys[KEY_ESCAPE]); EXPECT_EQ(255, keysDown()); }},
        {"system key", MSG_SYSKEYDOWN, KEY_F10, 1, noKeys, [&] { EXPECT_EQ(0, keysDown()); }},
        {"size", MSG_SIZE, 0, LParam(MakeLong(1024, 768)), [] { iWindowWidth = iWindowHeight = 0; },
         [] { EXPECT_EQ(1024, iWindowWidth); EXPECT_EQ(768, iWindowHeight); }},
        {"size when minimised", MSG_SIZE, 0, 0, [] { iWindowWidth = iWindowHeight = 5; },
         [] { EXPECT_EQ(0, iWindowWidth); EXPECT_EQ(1, iWindowHeight); }},
        {"close", MSG_CLOSE, 0, 0, DrainMessages,
         [] {
             Message m;
             // ASSERT_TRUE leaves only this lambda when it fails, and the loop goes on with the
             // next case.
             ASSERT_TRUE(PeekMessage(&m));
             EXPECT_EQ(uint32_t(MSG_QUIT), m.message);
             EXPECT_EQ(0u, m.wParam);
             EXPECT_FALSE(PeekMessage(&m)) << "one quit message only";
         }},
        {"screen saver", MSG_SYSCOMMAND, SYSCMD_SCREENSAVE, 0, [] {}, [] {}},
        {"monitor power-down", MSG_SYSCOMMAND, SYSCMD_MONITORPOWER, 2, [] {}, [] {}},
        {"mouse move", MSG_MOUSEMOVE, 0, LParam(MakeLong(10, 20)),
         [&] { noKeys(); bActive = true; iWindowWidth = 33; },
         [&] { EXPECT_EQ(0, keysDown()); EXPECT_TRUE(bActive); EXPECT_EQ(33, iWindowWidth); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.before();
        // For the screen saver and the monitor this return value is the whole test, as their
        // checks are empty.
        EXPECT_EQ(0, MainWindowProc(nullptr, c.message, c.wParam, c.lParam));
        c.check();
    }
    // Leaves no message behind for whichever test runs next.
    DrainMessages();
}
