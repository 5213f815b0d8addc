#pragma once
// The one world of the game: the ship, every shot, enemy and explosion, the terrain sections of the
// current level and the gun and enemy type records. Its Update is the per-frame simulation.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/Point.h"

class Bullet;
class Enemy;
class EnemyType;
class Explosion;
class GunType;
class Player;
class SceneSection;

class SceneManager {
public:
    static SceneManager& Instance();
    virtual ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void Reset();    // Clear, then a new Player
    void Clear();    // sections, then player shots, enemy shots, enemies, explosions
    void Update(float elapsedMs);
    void Draw();
    bool LoadLevel(int level);

    Player* GetPlayer() { return player.get(); }
    void AddPlayerShot(Bullet* shot);
    void AddEnemyShot(Bullet* shot);
    void AddEnemy(Enemy* enemy);
    void AddExplosion(Explosion* explosion);
    void AddSection(SceneSection* section);
    float GetTerrainHeight(int x, int y);
    void GetVisibleEnemies(std::vector<Enemy*>& visible);

    // Type files, read once at construction; the look-ups log every record they examine. A Load reads
    // the file into memory and hands the text to its Read, which parses it there.
    bool LoadGunTypes(const char* path = "res/GunTypes.kdx");
    bool LoadEnemyTypes(const char* path = "res/EnemyTypes.kdx");
    void ReadGunTypes(std::string_view text);
    void ReadEnemyTypes(std::string_view text);
    GunType* GetGunType_Name(const char* name);
    EnemyType* GetEnemyType_Name(const char* name);

    // Level set-up.
    bool LoadLevelFile(const char* fileName);
    void ReadLevelFile(std::string_view text);
    bool LoadBackground(const char* fileName);
    void LoadTerrainShader(const char* vertexFile, const char* fragmentFile);
    bool BuildTerrain(const char* fileName);
    bool BuildTerrainFromImage(const unsigned char* bytes, size_t size);   // the ground image's bytes

    SceneSection* sections = nullptr;
    float scrollSpeed = 0.0f;
    std::unique_ptr<Player> player;
    unsigned int detailTexture = 0;
    unsigned int backgroundTexture = 0;
    int levelLength = 0;
    int backgroundLength = 0;
    std::vector<std::unique_ptr<Bullet>> playerShots;
    std::vector<std::unique_ptr<Bullet>> enemyShots;
    std::vector<std::unique_ptr<Enemy>> enemies;
    std::vector<std::unique_ptr<Explosion>> explosions;
    std::vector<std::unique_ptr<GunType>> gunTypes;
    std::vector<std::unique_ptr<EnemyType>> enemyTypes;

    // The score of the game being played: what every craft the player destroyed was worth, by shots
    // or by ramming. A new ship (Reset) starts a new game at 0.
    int64_t score = 0;
    bool bossReached = false;      // the camera has seen the boss
    bool bossDestroyed = false;
    // A destroyed craft's points, shown for a moment where it died.
    struct ScorePopup {
        Point position;
        int points = 0;
        float age = 0.0f;   // milliseconds since the craft died
    };
    std::vector<ScorePopup> scorePopups;
    static constexpr float kScorePopupTime = 1000.0f;
    // The boss is worth more than all the craft of the level together.
    static constexpr int kBossPoints = 5000;
    // What destroying the craft scores: its type's value in whole points, nothing for a type without
    // a value (0, negative or not a number), and at most a million.
    static int PointsFor(const Enemy& enemy);

private:
    SceneManager();
    void UpdateEnemies(float elapsedMs);     // activation, hits, removal, moves and fire, ramming
    void UpdateEnemyShots(float elapsedMs);  // hits on the ship, then flight
    void Scored(const Enemy& enemy, float x, float y);   // the player destroyed enemy at (x, y)
    void UpdateScore(float elapsedMs);       // the boss seen, and the points shown
};

// The terrain program and its shaders, made anew by every level set-up.
extern unsigned int terrainVertexShader;
extern unsigned int terrainFragmentShader;
extern unsigned int terrainProgram;
// Whether terrainProgram linked; the terrain of a program that did not is drawn without one.
extern bool terrainProgramLinked;
