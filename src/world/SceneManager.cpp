#include "world/SceneManager.h"

#include "enemies/Enemy.h"
#include "enemies/Explosion.h"
#include "player/Bullet.h"
#include "player/Player.h"
#include "world/EnemyType.h"
#include "world/GunType.h"
#include "world/SceneSection.h"

unsigned int terrainVertexShader = 0;
unsigned int terrainFragmentShader = 0;
unsigned int terrainProgram = 0;

SceneManager& SceneManager::Instance() { static SceneManager s; return s; }
SceneManager::SceneManager() { Reset(); }
SceneManager::~SceneManager() { Clear(); }
void SceneManager::Reset() { Clear(); player.reset(new Player()); }
void SceneManager::Clear()
{
    while (sections) { SceneSection* n = sections->next; delete sections; sections = n; }
    playerShots.clear(); enemyShots.clear(); enemies.clear(); explosions.clear();
}
void SceneManager::Update(float) {}
bool SceneManager::LoadLevel(int) { return false; }
void SceneManager::AddPlayerShot(Bullet* shot) { playerShots.emplace_back(shot); }
void SceneManager::AddEnemyShot(Bullet* shot) { enemyShots.emplace_back(shot); }
void SceneManager::AddEnemy(Enemy* enemy) { enemies.emplace_back(enemy); }
void SceneManager::AddExplosion(Explosion* explosion) { explosions.emplace_back(explosion); }
void SceneManager::GetVisibleEnemies(std::vector<Enemy*>& visible) { visible.clear(); }
bool SceneManager::LoadGunTypes(const char*) { return false; }
bool SceneManager::LoadEnemyTypes(const char*) { return false; }
GunType* SceneManager::GetGunType_Name(const char*) { return nullptr; }
EnemyType* SceneManager::GetEnemyType_Name(const char*) { return nullptr; }
bool SceneManager::LoadLevelFile(const char*) { return false; }
bool SceneManager::LoadBackground(const char*) { return false; }
void SceneManager::LoadTerrainShader(const char*, const char*) {}
