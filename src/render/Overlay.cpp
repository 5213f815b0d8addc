/*
 * Swaps in flat screen matrices for a scope and puts the old ones back, so each scope takes one
 * entry on both matrix stacks.
 */
#include "render/Overlay.h"

#include <GL/glew.h>

ScreenProjection::ScreenProjection(double left, double right, double bottom, double top)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

ScreenProjection::~ScreenProjection()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void DisableSecondTextureUnit()
{
    // GLEW leaves this pointer null when the extension is absent.
    if (glActiveTextureARB) {
        glActiveTextureARB(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        glActiveTextureARB(GL_TEXTURE0_ARB);
    }
}
