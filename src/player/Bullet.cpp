#include "player/Bullet.h"

#include <GL/glew.h>

#include "base/Countdown.h"
#include "base/Motion.h"
#include "enemies/ParticleEmitter.h"
#include "render/Square.h"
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
    position = motion::Moved(position, velocity, elapsedMs);
    position.y += SceneManager::Instance().scrollSpeed * elapsedMs;
    // Only the sideways speed decays, so an angled shot straightens onto its forward course.
    if (drag) velocity.x = motion::Damped(velocity.x, elapsedMs);
    UpdateTrail(elapsedMs);
    lifetime = countdown::Down(lifetime, elapsedMs);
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
    DrawSquare(halfSize);
    glPopMatrix();
    // Trail particles are already in world coordinates.
    if (trail) trail->Draw();
}

void Bullet::DrawAll(const std::vector<std::unique_ptr<Bullet>>& shots)
{
    // Corners, texture coordinates and order as in Draw, but placed at the shot's position here
    // rather than by a translation of the frame: a fight of thousands of shots would otherwise be as
    // many draws. The squares are the same; only the rounding of their edges can differ in the last
    // bit, which moves a colour by a step or two at most.
    struct Corner {
        float s, t;
        float x, y, z;
    };
    static std::vector<Corner> corners;
    size_t i = 0;
    while (i < shots.size()) {
        Bullet& first = *shots[i];
        if (first.trail) {
            first.Draw();
            ++i;
            continue;
        }
        corners.clear();
        size_t end = i;
        for (; end < shots.size() && !shots[end]->trail && shots[end]->texture == first.texture; ++end) {
            const Bullet& shot = *shots[end];
            const Point p = shot.position;
            const float r = shot.halfSize;
            corners.push_back({0.0f, 0.0f, p.x - r, p.y - r, p.z});
            corners.push_back({1.0f, 0.0f, p.x + r, p.y - r, p.z});
            corners.push_back({1.0f, 1.0f, p.x + r, p.y + r, p.z});
            corners.push_back({0.0f, 1.0f, p.x - r, p.y + r, p.z});
        }
        glBindTexture(GL_TEXTURE_2D, first.texture);
        if (glBindBufferARB) glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        if (glClientActiveTextureARB) glClientActiveTextureARB(GL_TEXTURE0_ARB);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Corner), &corners[0].s);
        glVertexPointer(3, GL_FLOAT, sizeof(Corner), &corners[0].x);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glDrawArrays(GL_QUADS, 0, GLsizei(corners.size()));
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        i = end;
    }
}
