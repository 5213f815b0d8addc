#pragma once
// The one shape of every craft, shot, flash and fragment: a textured square in the plane z = 0,
// centred on the current origin, with the whole texture on it and its top at t = 1.
#include <GL/glew.h>

inline void DrawSquare(float half)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-half, -half, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(half, -half, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(half, half, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-half, half, 0.0f);
    glEnd();
}
