#include "world/SceneManager.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/LogManager.h"
#include "base/Settings.h"
#include "base/ShellState.h"
#include "enemies/Boss1.h"
#include "enemies/Enemy.h"
#include "enemies/Explosion.h"
#include "platform/RegularFile.h"
#include "player/Bullet.h"
#include "player/Player.h"
#include "render/EffectManager.h"
#include "render/Texture.h"
#include "render/TgaFile.h"
#include "sound/EffectPlayer.h"
#include "world/Camera.h"
#include "world/EnemyType.h"
#include "world/GunType.h"
#include "world/LineReader.h"
#include "world/SceneSection.h"

unsigned int terrainVertexShader = 0;
unsigned int terrainFragmentShader = 0;
unsigned int terrainProgram = 0;
bool terrainProgramLinked = false;

// A file that ends inside a block (or a record) completes it from the last values read; a count
// beyond what any file could hold would otherwise make copies without end.
static const int kMaxRecordsPastEnd = 256;

// ------------------------------------------------------------------------------------------ lifecycle

SceneManager& SceneManager::Instance()
{
    // The first call runs the constructor, which loads the type files and their images. Nothing
    // run from there may call Instance() again, as re-entering this line before it has finished is
    // undefined.
    static SceneManager world;
    return world;
}

SceneManager::SceneManager()
{
    Reset();
    // Gun types first: every enemy type resolves its gun type by name as it is read.
    LoadGunTypes();
    LoadEnemyTypes();
}

// At program exit the rendering context may already be gone; GL deletes are harmless then.
SceneManager::~SceneManager()
{
    // Enemies point to their types, so they go before the type lists.
    Clear();
    player.reset();
    enemyTypes.clear();
    gunTypes.clear();
}

void SceneManager::Reset()
{
    Clear();
    player.reset();
    player.reset(new Player());
    score = 0;
    bossReached = false;
    bossDestroyed = false;
}

void SceneManager::Clear()
{
    while (sections) {
        SceneSection* next = sections->next;
        delete sections;
        sections = next;
    }
    // Shots before enemies: a homing missile never outlives its target.
    playerShots.clear();
    enemyShots.clear();
    enemies.clear();
    explosions.clear();
    scorePopups.clear();
}

// The lists own what they are given: pass an object made with new, pass it once, and don't delete
// it.
void SceneManager::AddPlayerShot(Bullet* shot) { playerShots.emplace_back(shot); }
void SceneManager::AddEnemyShot(Bullet* shot) { enemyShots.emplace_back(shot); }
void SceneManager::AddEnemy(Enemy* enemy) { enemies.emplace_back(enemy); }
void SceneManager::AddExplosion(Explosion* explosion) { explosions.emplace_back(explosion); }

void SceneManager::GetVisibleEnemies(std::vector<Enemy*>& visible)
{
    // The pointers handed out are borrowed and go stale when UpdateEnemies or Clear frees the
    // craft.
    visible.clear();
    const Camera& camera = Camera::Instance();
    for (size_t i = 0; i < enemies.size(); ++i) {
        Enemy* enemy = enemies[i].get();
        if (camera.IsSphereVisible(std::trunc(enemy->X()), std::trunc(enemy->Y()), 0.0f, enemy->GetSize()))
            visible.push_back(enemy);
    }
}

// ------------------------------------------------------------------------------------------ update

// Walks a list once, in order, dropping the elements for which keep() is false and keeping the
// order of the rest. Elements appended while the walk runs are walked too; nothing is held across
// keep(), which may append to the list.
template <typename T, typename Keep>
static void Sweep(std::vector<std::unique_ptr<T>>& list, Keep keep)
{
    // Slots before write hold the kept elements in order, and those from write up to read are
    // empty. With A, B, C and B dropped, C moves to slot 1 and the tail from slot 2 on is erased.
    size_t write = 0;
    for (size_t read = 0; read < list.size(); ++read) {
        T* element = list[read].get();
        if (keep(element)) {
            if (write != read) list[write] = std::move(list[read]);
            ++write;
        } else {
            list[read].reset();
        }
    }
    list.erase(list.begin() + write, list.end());
}

void SceneManager::Update(float elapsedMs)
{
    EffectPlayer::Instance().Listen(player->position);
    Sweep(playerShots, [elapsedMs](Bullet* shot) { return shot->Update(elapsedMs); });
    UpdateEnemies(elapsedMs);
    UpdateEnemyShots(elapsedMs);
    Sweep(explosions, [elapsedMs](Explosion* explosion) { return explosion->Update(elapsedMs); });
    UpdateScore(elapsedMs);

    const Camera& camera = Camera::Instance();
    if (camera.scroll >= levelLength - 128) scrollSpeed = 0.0f;
    player->Update(elapsedMs, camera.scroll >= levelLength - 256);
}

// The world's one hit rule: two bodies in the plane z = 0 touch when the squared distance between
// their centres is at most their reach, a plain sum of radii (not its square). A player's shot
// reaches half as far again; the ship is rammed and hit at the plain sum.
static bool WithinReach(float dx, float dy, double reach) { return dx * dx + dy * dy <= reach; }

// A shot's radius in every hit test: its half size in whole units, so one below 1 counts as 0.
static float HitRadius(const Bullet& shot) { return std::trunc(shot.halfSize); }

// The hit test walks every shot for every craft in view. The shots' centres and radii are read once
// per frame into flat arrays kept in step with playerShots (nothing moves them during this step).
struct ShotCache {
    std::vector<float> x, y, radius;
    void Fill(const std::vector<std::unique_ptr<Bullet>>& shots)
    {
        x.clear();
        y.clear();
        radius.clear();
        for (const auto& shot : shots) {
            x.push_back(shot->position.x);
            y.push_back(shot->position.y);
            radius.push_back(HitRadius(*shot));
        }
    }
    void Erase(size_t i)
    {
        x.erase(x.begin() + i);
        y.erase(y.begin() + i);
        radius.erase(radius.begin() + i);
    }
};

void SceneManager::UpdateEnemies(float elapsedMs)
{
    const Camera& camera = Camera::Instance();
    static ShotCache cache;
    cache.Fill(playerShots);

    for (size_t i = 0; i < enemies.size();) {
        Enemy* enemy = enemies[i].get();
        const float s = enemy->GetSize();
        const float x = enemy->X();
        const float y = enemy->Y();
        const float ix = std::trunc(x);
        const float iy = std::trunc(y);

        // Only what the camera sees is woken up and can be hit; a hit spends the shot at once.
        if (camera.IsSphereVisible(ix, iy, 0.0f, s)) {
            enemy->activated = true;
            if (cache.x.size() != playerShots.size()) cache.Fill(playerShots);
            for (size_t j = 0; j < cache.x.size();) {
                if (WithinReach(cache.x[j] - x, cache.y[j] - y, (s + cache.radius[j]) * 1.5)) {
                    enemy->hitPoints -= playerShots[j]->damage;
                    EffectPlayer::Instance().Play(Sfx::Hit, Point(x, y, 0.0f));
                    playerShots.erase(playerShots.begin() + j);
                    cache.Erase(j);
                } else {
                    ++j;
                }
            }
        }

        if (enemy->destroyed) {
            enemies.erase(enemies.begin() + i);
            continue;
        }

        if (enemy->activated && !enemy->Update(elapsedMs)) {
            AddExplosion(new Explosion(Point(x, y, 0.0f), s));
            EffectPlayer::Instance().Play(enemy->DestroyedSound(), Point(x, y, 0.0f));
            enemy->destroyed = true;
            Scored(*enemy, x, y);
        }

        Player& ship = *player;
        if (!enemy->destroyed && WithinReach(ix - ship.position.x, iy - ship.position.y, s + ship.radius)) {
            AddExplosion(new Explosion(Point(x, y, 0.0f), s));
            enemy->destroyed = true;
            EffectPlayer::Instance().Play(Sfx::Ram, ship.position);
            Scored(*enemy, x, y);
            const int64_t ram = int64_t(enemy->hitPoints) * 3;
            ship.Damage(ram > INT32_MAX ? INT32_MAX : ram < INT32_MIN ? INT32_MIN : int(ram));
        }
        ++i;
    }
}

void SceneManager::UpdateEnemyShots(float elapsedMs)
{
    Player& ship = *player;
    Sweep(enemyShots, [&ship, elapsedMs](Bullet* shot) {
        if (WithinReach(shot->position.x - ship.position.x, shot->position.y - ship.position.y,
                        HitRadius(*shot) + ship.radius)) {
            EffectPlayer::Instance().Play(ship.shield >= shot->damage ? Sfx::ShieldHit : Sfx::HullHit, ship.position);
            ship.Damage(shot->damage);
            return false;
        }
        return shot->Update(elapsedMs);
    });
}

// ------------------------------------------------------------------------------------------ score

int SceneManager::PointsFor(const Enemy& enemy)
{
    if (dynamic_cast<const Boss1*>(&enemy)) return kBossPoints;
    const float value = enemy.type ? enemy.type->value : 0.0f;
    if (!(value > 0.0f)) return 0;
    if (value >= 1e6f) return 1000000;
    return int(std::lround(value));
}

void SceneManager::Scored(const Enemy& enemy, float x, float y)
{
    if (dynamic_cast<const Boss1*>(&enemy)) bossDestroyed = true;
    const int points = PointsFor(enemy);
    if (points <= 0) return;
    score += points;
    ScorePopup popup;
    popup.position = Point(x, y, 0.0f);
    popup.points = points;
    scorePopups.push_back(popup);
}

void SceneManager::UpdateScore(float elapsedMs)
{
    for (const auto& enemy : enemies)
        if (enemy->activated && dynamic_cast<const Boss1*>(enemy.get())) bossReached = true;
    for (ScorePopup& popup : scorePopups) popup.age += elapsedMs;
    scorePopups.erase(std::remove_if(scorePopups.begin(), scorePopups.end(),
                                     [](const ScorePopup& p) { return !(p.age < kScorePopupTime); }),
                      scorePopups.end());
}

// ------------------------------------------------------------------------------------------ type files

namespace {

// Type and level files: the text of a regular file of the size game data can have, or false as for a
// missing file (with a line of its own for a file far too large to be game data).
bool ReadDataFile(const char* path, std::string& text)
{
    FileCheck check;
    std::FILE* file = OpenRegularFile(path, kMaxTextFileBytes, &check);
    if (check.refusal == FileRefusal::TooLarge)
        LOG(ERROR, "Not game data, too large: %s (%lld bytes)", path, check.size);
    if (!file) return false;
    ReadToEnd(file, size_t(kMaxTextFileBytes), text);
    std::fclose(file);
    return true;
}

}  // namespace

bool SceneManager::LoadGunTypes(const char* path)
{
    std::string text;
    if (!ReadDataFile(path, text)) {
        LOG(ERROR, "Cant open type-file: GunTypes.kdx");
        return false;
    }
    ReadGunTypes(text);
    return true;
}

void SceneManager::ReadGunTypes(std::string_view text)
{
    LineReader in(text);
    int count = 0;
    // Kept outside the loops so that a line that doesn't parse, or the end of the text, repeats
    // the previous record's value.
    std::string name, image;
    int param1 = 0, ringCount = 0;
    float param2 = 0.0f, param3 = 0.0f;
    // One block is a count line and six lines per record, so a count of 2 takes 13 lines. A line
    // without a number reuses the last count.
    while (in.ReadInt(count)) {
        int pastEnd = 0;
        for (int i = 0; i < count && pastEnd < kMaxRecordsPastEnd; ++i) {
            in.ReadWord(name);
            in.ReadPath(image);
            in.ReadInt(param1);
            in.ReadDecimal(param2);
            in.ReadDecimal(param3);
            in.ReadInt(ringCount);
            // Counts the records completed at or after the end of the text. Two full records, a
            // final line feed and a count of 1000000 give 2 + 256 = 258 gun types.
            if (in.Ended()) ++pastEnd;
            gunTypes.emplace_back(new GunType(name.c_str(), image.c_str(), param1, param2, param3, ringCount));
            LOG(TRACE, "Loaded new GT: %s, %s, %d, %f, %f, %d", name.c_str(), image.c_str(), param1, param2,
                param3, ringCount);
        }
    }
}

bool SceneManager::LoadEnemyTypes(const char* path)
{
    std::string text;
    if (!ReadDataFile(path, text)) {
        LOG(ERROR, "Cant open type-file: EnemyTypes.kdx");
        return false;
    }
    ReadEnemyTypes(text);
    return true;
}

void SceneManager::ReadEnemyTypes(std::string_view text)
{
    LineReader in(text);
    int count = 0;
    std::string name, gunName, image;
    int hitPoints = 0;
    float size = 0.0f, value = 0.0f;
    bool flag = true;
    while (in.ReadInt(count)) {
        int pastEnd = 0;
        for (int i = 0; i < count && pastEnd < kMaxRecordsPastEnd; ++i) {
            in.ReadWord(name);
            in.ReadInt(hitPoints);
            in.ReadWord(gunName);
            in.ReadPath(image);
            in.ReadDecimal(size);
            // A blank line sets the flag to true; unlike the other fields, it doesn't keep the
            // last value.
            in.ReadFlag(flag);
            in.ReadDecimal(value);
            if (in.Ended()) ++pastEnd;
            // ReadWord cuts the names in both files to 15 characters, so longer ones still match
            // each other.
            GunType* gun = GetGunType_Name(gunName.c_str());
            EnemyType* type = new EnemyType(name.c_str(), hitPoints, gunName.c_str(), image.c_str(), size, flag, value);
            type->gunType = gun;
            enemyTypes.emplace_back(type);
            LOG(TRACE, "Loaded new ET: %s, %d, %s, %s, %f, %f", name.c_str(), hitPoints, gunName.c_str(),
                image.c_str(), size, value);
        }
    }
}

GunType* SceneManager::GetGunType_Name(const char* name)
{
    for (size_t i = 0; i < gunTypes.size(); ++i) {
        LOG(TRACE, "GetGunType_Name: %s", gunTypes[i]->name);
        // With two types of the same name the first one read wins; a null name matches none.
        if (name && std::strcmp(gunTypes[i]->name, name) == 0) return gunTypes[i].get();
    }
    return nullptr;
}

EnemyType* SceneManager::GetEnemyType_Name(const char* name)
{
    for (size_t i = 0; i < enemyTypes.size(); ++i) {
        LOG(TRACE, "GetEnemyType_Name: %s", enemyTypes[i]->name);
        if (name && std::strcmp(enemyTypes[i]->name, name) == 0) return enemyTypes[i].get();
    }
    return nullptr;
}

// ------------------------------------------------------------------------------------------ level set-up

bool SceneManager::LoadLevel(int level)
{
    // Keeps the ship and the types; of the ship, only the position is set back here.
    Clear();
    Camera& camera = Camera::Instance();
    player->position.x = 0.0f;
    player->position.y = 0.0f;
    camera.scroll = 0.0f;

    const char* ground;
    const char* levelFile;
    const char* background = "res/lvl/bg.tga";
    const char* detail = "res/lvl/detail.tga";
    if (level == 0) {
        player->position.x = -15.0f;
        player->position.y = 3.0f;
        scrollSpeed = 0.0f;
        ground = "res/lvl/shopground.tga";
        levelFile = "";
    } else if (level == 1) {
        AddEnemy(new Boss1(0.0f, 4895.0f));
        scrollSpeed = 0.02f;
        ground = "res/lvl/1/level1ground.tga";
        levelFile = "res/lvl/1/level1.kdx";
    } else {
        // No such level: an empty, still scene rather than a crash.
        LOG(ERROR, "Unknown level: %d", level);
        scrollSpeed = 0.0f;
        return false;
    }

    const int quality = Settings::Instance().iShaderQuality;
    const char* fragment = quality == 0   ? "res/shaders/terrainlow.frag"
                           : quality == 2 ? "res/shaders/terrainhigh.frag"
                                          : "res/shaders/terrain.frag";
    LoadTerrainShader("res/shaders/terrain.vert", fragment);

    detailTexture = LoadTexture(detail);
    // A step that fails ends the set-up, but what came before stays, such as the boss and the
    // scroll speed.
    if (detailTexture == 0) return false;
    if (!BuildTerrain(ground)) return false;
    if (!LoadBackground(background)) return false;
    return LoadLevelFile(levelFile);
}

bool SceneManager::LoadBackground(const char* fileName)
{
    std::FILE* file = OpenRegularFile(fileName);
    if (!file) return false;
    TgaHeader header;
    const bool read = ReadTgaHeader(file, header);
    std::fclose(file);
    if (!read) return false;

    // An image without width has no length to give the layer.
    if (header.width < 1) return false;
    // Scales the height to a layer 128 wide: 256 x 1024 pixels give 0.5 * 1024 = 512. Whole-number
    // division would turn 128 / 256 into zero.
    backgroundLength = int(128.0 / header.width * header.height);

    backgroundTexture = LoadTexture(fileName);
    return backgroundTexture != 0;
}

void SceneManager::LoadTerrainShader(const char* vertexFile, const char* fragmentFile)
{
    if (!bShadersActive) return;

    if (terrainProgram) glDeleteObjectARB(terrainProgram);
    if (terrainVertexShader) glDeleteObjectARB(terrainVertexShader);
    if (terrainFragmentShader) glDeleteObjectARB(terrainFragmentShader);

    terrainVertexShader = glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    terrainFragmentShader = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);

    // A file that can't be read gives its shader no source at all.
    EffectManager::SourceFromFile(terrainVertexShader, vertexFile);
    EffectManager::SourceFromFile(terrainFragmentShader, fragmentFile);

    glCompileShaderARB(terrainVertexShader);
    glCompileShaderARB(terrainFragmentShader);
    terrainProgram = glCreateProgramObjectARB();
    const std::string info = EffectManager::LinkProgram(terrainProgram, terrainVertexShader, terrainFragmentShader);
    LOG(INFO, "GLSL Info: %s", info.c_str());
    // Asked anew after each link, so a program that fails also clears an earlier true.
    terrainProgramLinked = EffectManager::Linked(terrainProgram);
}

bool SceneManager::LoadLevelFile(const char* fileName)
{
    if (!fileName) return false;
    std::string text;
    if (!ReadDataFile(fileName, text)) {
        LOG(ERROR, "Cant open enemy file: %s", fileName);
        return false;
    }
    ReadLevelFile(text);
    return true;
}

void SceneManager::ReadLevelFile(std::string_view text)
{
    LineReader in(text);
    std::string typeName;
    int count = 0;
    float x = 0.0f, y = 0.0f, speed = 0.0f;
    // One block is one craft: a type name, a waypoint count, then three lines per waypoint. A
    // blank name line repeats the last type.
    while (in.ReadWord(typeName)) {
        in.ReadInt(count);
        // Such a block ends after two lines; the next line is read as a type name.
        if (count <= 0) continue;

        Enemy* enemy = new Enemy(typeName.c_str());
        int pastEnd = 0;
        for (int i = 0; i < count && pastEnd < kMaxRecordsPastEnd; ++i) {
            in.ReadDecimal(x);
            in.ReadDecimal(y);
            in.ReadDecimal(speed);
            if (in.Ended()) ++pastEnd;
            enemy->AddWaypoint(x, y, speed);
        }
        // Judged after the waypoints have been read, so that the next read starts at the next
        // block instead of taking coordinates for names.
        if (!enemy->type) {
            // A craft without a type would have no size, hit points or image: it stays out.
            LOG(ERROR, "Unknown enemy type: %s", typeName.c_str());
            delete enemy;
            continue;
        }
        LOG(TRACE, "New Enemie: - %s", typeName.c_str());
        AddEnemy(enemy);
    }
}
