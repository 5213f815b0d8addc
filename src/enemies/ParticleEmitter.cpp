#include "enemies/ParticleEmitter.h"

#include <GL/glew.h>

#include <algorithm>
#include <vector>

#include "base/Countdown.h"
#include "base/Random.h"
#include "render/Texture.h"
#include "world/SceneManager.h"

ParticleEmitter::ParticleEmitter(const char* texturePath, Point origin_, Point direction_, float sideJitter_,
                                 float drift_, float speed_, float rate_, Point colour_, Point colourJitter_,
                                 float size, float lifetime_, int count_, bool followScroll_)
    : origin(origin_), direction(direction_), colour(colour_), colourJitter(colourJitter_),
      count(count_ > 0 ? count_ : 0), followScroll(followScroll_), rate(rate_), speed(speed_),
      halfSize(size / 2), lifetime(lifetime_), sideJitter(sideJitter_), drift(drift_)
{
    texture = LoadTexture(texturePath);
    nextSlot = 0;

    // A zero-slot emitter is legal and simply shows nothing; the arrays start cleared.
    positions.assign(size_t(count) * 3, 0.0f);
    colours.assign(size_t(count) * 3, 0.0f);
    texExtents.assign(size_t(count) * 2, 0.0f);
    particles.assign(size_t(count), Particle());

    for (int i = 0; i < count; ++i) {
        // One draw per channel, red first; every slot keeps its tint for the emitter's life.
        colours[i * 3 + 0] = colour.x + SignedUnit(Random()) * colourJitter.x;
        colours[i * 3 + 1] = colour.y + SignedUnit(Random()) * colourJitter.y;
        colours[i * 3 + 2] = colour.z + SignedUnit(Random()) * colourJitter.z;
        positions[i * 3 + 0] = origin.x;
        positions[i * 3 + 1] = origin.y;
        positions[i * 3 + 2] = origin.z;
        texExtents[i * 2 + 0] = 1.0f;
        texExtents[i * 2 + 1] = 1.0f;
    }
}

ParticleEmitter::~ParticleEmitter() {}

static const int kMaxEmissionsPerFrame = 1 << 20;

void ParticleEmitter::Update(float elapsedMs)
{
    const float t = elapsedMs;
    const float a = t / 95;
    const float b = t / 75;
    const float scrollSpeed = followScroll ? SceneManager::Instance().scrollSpeed : 0.0f;

    for (int i = 0; i < count; ++i) {
        const float j1 = SignedUnit(Random()) * drift;
        const float j2 = SignedUnit(Random()) * drift;
        float* p = &positions[size_t(i) * 3];
        Particle& particle = particles[size_t(i)];
        p[0] += particle.velocity.x * a;
        p[1] += particle.velocity.y * a;
        p[0] += j1 * b;
        p[1] += j2 * b;
        if (followScroll) p[1] += t * scrollSpeed;
        particle.life -= t;
        // Spent particles are moved far off to the side rather than skipped, so Draw stays a plain loop.
        if (!(particle.life > 0)) p[0] = -100.0f;
    }

    if (count == 0) return;
    // The fraction is dropped, not carried over. A frame of hours would emit hundreds of millions
    // into a ring of a few dozen slots: past a million the ring has long been filled anew.
    const int n = std::min(countdown::Truncate(t * rate, 0), kMaxEmissionsPerFrame);
    for (int e = 0; e < n; ++e) {
        const int k = nextSlot;
        float* p = &positions[size_t(k) * 3];
        p[0] = origin.x;
        p[1] = origin.y;
        p[2] = origin.z;
        Particle& particle = particles[k];
        particle.velocity = direction * speed;
        particle.velocity.x += SignedUnit(Random()) * sideJitter;
        particle.life = lifetime;
        nextSlot = k + 1 == count ? 0 : k + 1;
    }
}

// One corner of a particle's square, as the immediate-mode calls would give it: texture coordinate,
// opaque colour, position.
struct Corner {
    float s, t;
    float r, g, b, a;
    float x, y, z;
};

void ParticleEmitter::Draw()
{
    glBindTexture(GL_TEXTURE_2D, texture);
    // Thousands of squares a frame in a heavy fight: an emitter's squares go to the driver as one
    // array drawn at once rather than call by call. The corners, colours and order are the same.
    static std::vector<Corner> corners;
    corners.resize(size_t(count) * 4);
    const float h = halfSize;
    for (int i = 0; i < count; ++i) {
        const float* c = &colours[size_t(i) * 3];
        const float* p = &positions[size_t(i) * 3];
        const float s = texExtents[i * 2 + 0];
        const float tt = texExtents[i * 2 + 1];
        Corner* q = &corners[size_t(i) * 4];
        q[0] = {0.0f, 0.0f, c[0], c[1], c[2], 1.0f, p[0] - h, p[1] - h, p[2]};
        q[1] = {s, 0.0f, c[0], c[1], c[2], 1.0f, p[0] + h, p[1] - h, p[2]};
        q[2] = {s, tt, c[0], c[1], c[2], 1.0f, p[0] + h, p[1] + h, p[2]};
        q[3] = {0.0f, tt, c[0], c[1], c[2], 1.0f, p[0] - h, p[1] + h, p[2]};
    }
    if (count > 0) {
        // The arrays live in client memory: no buffer may be bound, and set 0 takes the coordinates.
        if (glBindBufferARB) glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        if (glClientActiveTextureARB) glClientActiveTextureARB(GL_TEXTURE0_ARB);
        const GLsizei stride = sizeof(Corner);
        glTexCoordPointer(2, GL_FLOAT, stride, &corners[0].s);
        glColorPointer(4, GL_FLOAT, stride, &corners[0].r);
        glVertexPointer(3, GL_FLOAT, stride, &corners[0].x);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glDrawArrays(GL_QUADS, 0, count * 4);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
