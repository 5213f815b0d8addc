#include "enemies/Explosion.h"

#include <GL/glew.h>

#include <cmath>
#include <climits>

#include "base/Countdown.h"
#include "enemies/Fragment.h"
#include "render/Square.h"
#include "render/Texture.h"
#include "world/Camera.h"

static const int kMaxFragments = 1000;

Explosion::Explosion(Point position_, float size_) : position(position_), size(size_)
{
    texture = LoadTexture("res/img/explosion.tga");
    life = 4000;
    flash = 750;
    fragments = nullptr;

    Camera::Instance().Kick();

    // A size out of all proportion (from a broken type file) must not bury the game in fragments.
    Fragment* last = nullptr;
    for (int i = 0; float(i) < 2 * size && i < kMaxFragments; ++i) {
        Fragment* fragment = new Fragment(position, texture);
        if (last) last->next = fragment;
        else fragments = fragment;
        last = fragment;
    }
}

Explosion::~Explosion()
{
    while (fragments) {
        Fragment* next = fragments->next;
        delete fragments;
        fragments = next;
    }
}

bool Explosion::Update(float elapsedMs)
{
    size += elapsedMs / 50;
    life = countdown::Down(life, elapsedMs);
    flash = countdown::Down(flash, elapsedMs);
    for (Fragment* f = fragments; f; f = f->next) f->Update(elapsedMs);
    return life > 0;
}

void Explosion::Draw()
{
    for (Fragment* f = fragments; f; f = f->next) f->Draw();

    if (flash > 0) {
        // Alpha above 1 saturates: the flash stays opaque for its first 250 ms, then fades out.
        glPushMatrix();
        glTranslatef(position.x, position.y, 0.0f);
        glColor4f(1.0f, 1.0f, 1.0f, flash / 500.0f);
        glBindTexture(GL_TEXTURE_2D, texture);
        DrawSquare(size);
        glPopMatrix();
    }
}
