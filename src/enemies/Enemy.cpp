#include "enemies/Enemy.h"

#include <GL/glew.h>

#include "enemies/Waypoint.h"
#include "player/Player.h"
#include "world/EnemyType.h"
#include "world/GunType.h"
#include "world/SceneManager.h"
#include "render/Square.h"

Enemy::Enemy() {}

Enemy::Enemy(const char* typeName)
{
    type = SceneManager::Instance().GetEnemyType_Name(typeName);
    // Without a record the craft has nothing to be; the level reader drops such an enemy.
    if (type) {
        texture = type->texture;
        hitPoints = type->hitPoints;
    }
}

Enemy::~Enemy()
{
    while (firstWaypoint) {
        Waypoint* next = firstWaypoint->next;
        delete firstWaypoint;
        firstWaypoint = next;
    }
}

float Enemy::GetSize() { return type ? type->size : 0.0f; }

// Craft of the bomber's size and up burst with the deeper sound.
Sfx Enemy::DestroyedSound() { return GetSize() >= 4.0f ? Sfx::ExplodeLarge : Sfx::ExplodeSmall; }

void Enemy::AddWaypoint(float x, float y, float speed)
{
    Waypoint* waypoint = new Waypoint{x, y, speed, nullptr};
    if (waypointCount == 0) {
        firstWaypoint = lastWaypoint = currentWaypoint = waypoint;
    } else {
        lastWaypoint->next = waypoint;
        lastWaypoint = waypoint;
    }
    ++waypointCount;
}

bool Enemy::Update(float elapsedMs)
{
    if (!currentWaypoint) return hitPoints > 0;

    // Movement: arrival is recognised only within 0.3 units; a long step may overshoot and turn back.
    Waypoint* c = currentWaypoint;
    if (Waypoint* n = c->next) {
        Point d(n->x - c->x, n->y - c->y, 0.0f);
        if (d.Length() < 0.3) {
            currentWaypoint = n;
        } else {
            d.Normalize();
            c->x += c->speed * (elapsedMs / 200) * d.x;
            c->y += c->speed * (elapsedMs / 200) * d.y;
        }
    }

    // Fire at the ship when it is within 50 units. A ship right on top of the craft gives no
    // direction to aim in, so nothing is fired then.
    const float x = currentWaypoint->x;
    const float y = currentWaypoint->y;
    const Player* player = SceneManager::Instance().GetPlayer();
    Point aim(player->position.x - x, player->position.y - y, 0.0f);
    const float distance = aim.Length();
    if (distance < 50 && distance > 0 && type && type->gunType) {
        aim.Normalize();
        type->gunType->Shoot(Point(x, y, 0.0f), aim, GetSize(), elapsedMs);
    }

    return hitPoints > 0;
}

void Enemy::Draw()
{
    if (!currentWaypoint) return;
    const float h = GetSize() / 2;
    glPushMatrix();
    glTranslatef(currentWaypoint->x, currentWaypoint->y, 0.0f);
    glBindTexture(GL_TEXTURE_2D, texture);
    DrawSquare(h);
    glPopMatrix();
}

float Enemy::X() const { return currentWaypoint ? currentWaypoint->x : 0.0f; }
float Enemy::Y() const { return currentWaypoint ? currentWaypoint->y : 0.0f; }
