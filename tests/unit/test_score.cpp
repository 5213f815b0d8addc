// The score: what each destroyed craft is worth, by shots and by ramming, the boss above all the
// level's craft together, the points shown where a craft died, and a new game starting from 0.
#include <cmath>
#include <limits>

#include "base/GameFolders.h"
#include "base/HighScores.h"
#include "enemies/Boss1.h"
#include "stages/GameStageLevel.h"
#include "test_world_fixture.h"

using namespace worldtest;

namespace {

class Score : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        World().score = 0;
        World().bossReached = World().bossDestroyed = false;
        Ship().position = Point(0, -500, 0);
        Ship().hull = 1000.0f;
    }
    void TearDown() override
    {
        WorldTest::TearDown();
        World().enemyTypes.resize(enemyTypeCount);   // the types the test made go with its craft
    }
    // A craft of a type worth value, with hp hit points, at (x, y).
    TestEnemy* AddCraft(float x, float y, float value, int hp = 4)
    {
        EnemyType* type = AddEnemyType("scored", 2.0f, hp, nullptr);
        type->value = value;
        TestEnemy* e = new TestEnemy(x, y, 2.0f, hp);
        e->type = type;
        World().AddEnemy(e);
        return e;
    }
    void Shoot(float x, float y, int damage = 4)
    {
        World().AddPlayerShot(new TestShot(x, y, 0.5f, damage));
    }
};

TEST_F(Score, ShotsAndRammingScoreTheTypesValueOnce)
{
    AddCraft(10, 10, 40.0f);
    Shoot(10, 10);
    World().Update(16.0f);
    EXPECT_EQ(World().score, 40);
    World().Update(16.0f);   // the wreck is removed, not scored again
    EXPECT_EQ(World().score, 40);

    // A craft that rams the ship is destroyed by the ship: it scores as well.
    Ship().position = Point(-20, 30, 0);
    AddCraft(-20, 30, 150.0f, 9);
    World().Update(16.0f);
    EXPECT_EQ(World().score, 190);
    EXPECT_LT(Ship().hull, 1000.0f);

    // A craft that was hit but lives on scores nothing yet.
    AddCraft(30, 40, 20.0f, 8);
    Shoot(30, 40, 4);
    World().Update(16.0f);
    EXPECT_EQ(World().score, 190);
}

TEST_F(Score, ValuesBecomeWholePointsAndATypeWithoutAValueScoresNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        int points;
    } cases[] = {
        {10.0f, 10}, {80.4f, 80}, {80.5f, 81}, {0.4f, 0}, {0.0f, 0}, {-25.0f, 0}, {nan, 0},
        {-inf, 0},   {inf, 1000000}, {3e9f, 1000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        World().Clear();
        World().score = 0;
        AddCraft(0, 0, c.value);
        Shoot(0, 0);
        World().Update(16.0f);
        EXPECT_EQ(World().score, c.points);
        // Points are shown only where there are points to show.
        ASSERT_EQ(World().scorePopups.size(), c.points > 0 ? 1u : 0u);
    }
    TestEnemy untyped(0, 0, 2, 1);
    EXPECT_EQ(SceneManager::PointsFor(untyped), 0) << "a craft without a type record";
}

TEST_F(Score, PointsShowWhereTheCraftDiedForASecond)
{
    AddCraft(7, 12, 20.0f);
    AddCraft(-9, 30, 40.0f);
    Shoot(7, 12);
    Shoot(-9, 30);
    World().Update(16.0f);
    ASSERT_EQ(World().scorePopups.size(), 2u);
    EXPECT_EQ(World().scorePopups[0].points, 20);
    EXPECT_FLOAT_EQ(World().scorePopups[0].position.x, 7.0f);
    EXPECT_FLOAT_EQ(World().scorePopups[0].position.y, 12.0f);
    EXPECT_EQ(World().scorePopups[1].points, 40);
    // Aged by every frame from the one they were made in, gone once a second has passed.
    World().Update(983.0f);
    EXPECT_EQ(World().scorePopups.size(), 2u);
    World().Update(1.0f);
    EXPECT_TRUE(World().scorePopups.empty());
}

TEST_F(Score, TheBossIsReachedWhenSeenAndScoresMoreThanTheWholeLevel)
{
    SeeNothing();
    Boss1* boss = new Boss1(0, 200);
    World().AddEnemy(boss);
    World().Update(16.0f);
    EXPECT_FALSE(World().bossReached) << "a boss nobody has seen";
    SetView(-100, 100, 150, 250);
    World().Update(16.0f);
    EXPECT_TRUE(World().bossReached);
    EXPECT_FALSE(World().bossDestroyed);

    boss->hitPoints = 1;
    Shoot(boss->X(), boss->Y(), 4);
    World().Update(16.0f);
    EXPECT_TRUE(World().bossDestroyed);
    EXPECT_EQ(World().score, SceneManager::kBossPoints);

    // Every craft of level 1 together is worth less than the boss.
    World().Clear();
    ASSERT_TRUE(World().LoadLevelFile("res/lvl/1/level1.kdx"));
    ASSERT_GT(World().enemies.size(), 50u);
    long long level = 0;
    for (const auto& e : World().enemies) level += SceneManager::PointsFor(*e);
    EXPECT_GT(level, 1000);
    EXPECT_GT(SceneManager::kBossPoints, level);
}

TEST_F(Score, ANewShipStartsANewGameFromNothing)
{
    AddCraft(0, 0, 40.0f);
    Shoot(0, 0);
    World().Update(16.0f);
    World().bossReached = World().bossDestroyed = true;
    // The shop's scene and the level's set-up keep the game's score.
    World().Clear();
    EXPECT_EQ(World().score, 40);
    EXPECT_TRUE(World().scorePopups.empty());
    World().Reset();
    EXPECT_EQ(World().score, 0);
    EXPECT_FALSE(World().bossReached);
    EXPECT_FALSE(World().bossDestroyed);
}

// The level counts its game in the high scores when the boss falls and when the ship is lost, and the
// shell once more when the game is quit: one entry, brought up to date each time.
TEST_F(Score, TheLevelCountsItsGameWhenTheBossFallsAndWhenTheShipIsLost)
{
    HighScores& table = HighScores::Instance();
    const std::string path = GameFolders::Instance().Data(HighScores::kFileName);   // the test's own folder
    table.persistent = true;
    table.Load(path);
    ASSERT_TRUE(table.entries.empty());
    table.NewGame();
    GameStageLevel level{GameStageLevel::FieldsOnly()};
    Ship().maxHull = Ship().hull = 1.0e9f;   // no ground loaded: the ship would scrape
    auto saved = [&] {
        std::vector<HighScore> games;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(HighScores::Parse(text.str(), &games)) << text.str();
        return games;
    };

    World().score = 120;
    level.Update(16.0f);
    EXPECT_FALSE(std::ifstream(path).good()) << "nothing to count yet";
    World().score = 5120;
    World().bossReached = World().bossDestroyed = true;
    level.Update(16.0f);
    level.Update(16.0f);
    std::vector<HighScore> games = saved();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].score, 5120);
    EXPECT_EQ(games[0].reach, Reach::BossDestroyed);
    EXPECT_EQ(games[0].difficulty, Settings::Instance().iDifficulty);

    World().score = 5160;   // a last craft, then the ship is lost
    Ship().dead = true;
    level.Update(16.0f);
    level.CountScore();     // and the game is quit
    games = saved();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].score, 5160);
    EXPECT_EQ(table.Best(0), 5160);
    table.entries.clear();
}

}  // namespace
