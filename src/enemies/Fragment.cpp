/*
 * Moves a textured square in a straight line and feeds its position to a particle emitter, which
 * leaves the trail.
 */
#include "enemies/Fragment.h"

#include <GL/glew.h>

#include "base/Motion.h"
#include "base/Random.h"
#include "enemies/ParticleEmitter.h"
#include "render/Square.h"

Fragment::Fragment(Point position_, unsigned int texture_) : texture(texture_), position(position_)
{
    // The first draw gives the y component, the second the x component.
    const int r1 = Random();
    const int r2 = Random();
    velocity = Point(float(5.0 * (r2 - 16383) / 32767.0), float(5.0 * (r1 - 16383) / 32767.0), 0.0f);
    smoke.reset(new ParticleEmitter("res/img/smoke.tga", position, Point(0.0f, 0.0f, 0.0f), 0.25f, 0.4f, 0.0f, 0.3f,
                                    Point(0.7f, 0.65f, 0.65f), Point(0.15f, 0.1f, 0.05f), 1.0f, 2000.0f, 100, false));
}

// Defined here because unique_ptr needs the complete ParticleEmitter type to delete it.
Fragment::~Fragment() {}

void Fragment::Update(float elapsedMs)
{
    position = motion::Moved(position, velocity, elapsedMs);
    // Set before the emitter updates, so that new puffs start at the new position.
    smoke->origin = position;
    smoke->Update(elapsedMs);
}

void Fragment::Draw()
{
    // Ends by setting the colour to opaque white, so the square below is drawn untinted.
    smoke->Draw();
    glPushMatrix();
    glTranslatef(position.x, position.y, 0.0f);
    glBindTexture(GL_TEXTURE_2D, texture);
    DrawSquare(0.5f);
    glPopMatrix();
}
