#include "player/Bullet.h"

#include <GL/glew.h>

#include "enemies/ParticleEmitter.h"
#include "world/SceneManager.h"

Bullet::Bullet(Point position_, Point velocity_, unsigned int texture_, int lifetime_, int damage_, bool drag_,
               float halfSize_)
    : position(position_), velocity(velocity_), texture(texture_), lifetime(lifetime_), damage(damage_),
      drag(drag_), halfSize(halfSize_)
{
}

Bullet::~Bullet() {}

bool Bullet::Update(float elapsedMs)
{
    position = position + velocity * (elapsedMs / 35);
    position.y += SceneManager::Instance().scrollSpeed * elapsedMs;
    // Only the sideways speed decays, so an angled shot straightens onto its forward course.
    if (drag) velocity.x -= velocity.x * 0.08f * (elapsedMs / 15);
    UpdateTrail(elapsedMs);
    lifetime = int(lifetime - elapsedMs);
    return lifetime > 0;
}

void Bullet::UpdateTrail(float elapsedMs)
{
    if (!trail) return;
    // Smoke leaves from the rear edge of the shot.
    trail->origin = Point(position.x, position.y - halfSize, position.z);
    trail->Update(elapsedMs);
}

void Bullet::Draw()
{
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    glBindTexture(GL_TEXTURE_2D, texture);
    const float r = halfSize;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-r, -r, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(r, -r, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(r, r, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-r, r, 0.0f);
    glEnd();
    glPopMatrix();
    // Trail particles are already in world coordinates.
    if (trail) trail->Draw();
}
