// The gun and enemy type files: the line and value rules, blocks and counts, the log lines, and
// look-ups by name.
#include <chrono>

#include "test_world_fixture.h"
#include "world/LineReader.h"

using namespace worldtest;

namespace {

// The loading tests write a small type file as text, have the world load it, and compare the
// records appended after the game's own, plus the lines logged meanwhile. A count line comes
// first, then that many records: six lines for a gun (name, image, one whole number, two decimals,
// ring count), seven for an enemy. Loading appends, so a test that loads guns again first cuts
// gunTypes back to gunTypeCount. The value rules are also checked directly on the linereader
// functions. The text below has no line feed after its last 12, which lets the tests choose the
// ending.
const char* const kGunRecords =
    "3\n"
    "Plasma\nres/img/bullets/plasma.tga\n1\n1.5\n0.25\n-1\n"
    "Plasma2\nres/img/bullets/plasma2.tga\n2\n2.0\n-3\n-1\n"
    "Nova\nres/img/bullets/plasma2.tga\n3\n1\n1\n12";

class TypeFiles : public WorldTest {
protected:
    // Records this test read, past those of the game's own files.
    GunType& Gun(size_t i) { return *World().gunTypes[gunTypeCount + i]; }
    // The index counts from the first enemy record this test added and is not range-checked, so
    // assert TypesRead() first.
    EnemyType& Type(size_t i) { return *World().enemyTypes[enemyTypeCount + i]; }
    // The subtraction is unsigned: with fewer than gunTypeCount records in the list it would wrap
    // to a huge number.
    size_t GunsRead() { return World().gunTypes.size() - gunTypeCount; }
    size_t TypesRead() { return World().enemyTypes.size() - enemyTypeCount; }
    bool LoadGuns(const std::string& text) { return World().LoadGunTypes(WriteFile("guns.kdx", text).c_str()); }
    bool LoadTypes(const std::string& text)
    {
        return World().LoadEnemyTypes(WriteFile("enemies.kdx", text).c_str());
    }
};

TEST_F(TypeFiles, ThreeGunTypesWithOrWithoutAFinalLineFeed)
{
    for (const std::string& text : {std::string(kGunRecords), std::string(kGunRecords) + "\n"}) {
        SCOPED_TRACE(text.size());
        // Drops the previous pass's records, so that Gun(0) is again the first one of this load.
        World().gunTypes.resize(gunTypeCount);
        LogWatch log;
        ASSERT_TRUE(LoadGuns(text));
        ASSERT_EQ(GunsRead(), 3u);
        // One line per record in file order, with decimals printed to six places. The image and
        // ring count appear as read from the file.
        const std::vector<std::string> expected = {
            "Loaded new GT: Plasma, res/img/bullets/plasma.tga, 1, 1.500000, 0.250000, -1",
            "Loaded new GT: Plasma2, res/img/bullets/plasma2.tga, 2, 2.000000, -3.000000, -1",
            "Loaded new GT: Nova, res/img/bullets/plasma2.tga, 3, 1.000000, 1.000000, 12"};
        EXPECT_EQ(log.Lines(), expected);
        // Lines() gives the bare message, while RawLines() keeps the level and source path in
        // front. 36 is the length of the prefix compared here and must change with it.
        for (const std::string& raw : log.RawLines())
            EXPECT_EQ(raw.compare(0, 36, "TRACE   src/world/SceneManager.cpp :"), 0) << raw;
        EXPECT_EQ(Gun(0).gunKind, GunType::KIND_SINGLE);
        EXPECT_EQ(Gun(1).gunKind, GunType::KIND_BURST);
        EXPECT_EQ(Gun(2).gunKind, GunType::KIND_RING);
        EXPECT_EQ(Gun(2).ringCount, 12);
        EXPECT_FLOAT_EQ(Gun(1).param3, -3.0f);
        EXPECT_FLOAT_EQ(Gun(0).singleTimer + Gun(0).spreadTimer + Gun(0).ringTimer, 0.0f);
    }
}

TEST_F(TypeFiles, CarriageReturnsBeforeLineFeedsAreIgnored)
{
    std::string text;
    // Turns each line feed into a carriage return and line feed. One left on the end of Plasma2
    // would spoil the exact name that gives KIND_BURST.
    for (const char* c = kGunRecords; *c; ++c) text += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
    ASSERT_TRUE(LoadGuns(text + "\r\n"));
    ASSERT_EQ(GunsRead(), 3u);
    EXPECT_STREQ(Gun(1).name, "Plasma2");
    EXPECT_EQ(Gun(1).gunKind, GunType::KIND_BURST);
    EXPECT_EQ(Gun(2).ringCount, 12);
}

TEST_F(TypeFiles, GunKindComesFromTheExactName)
{
    // Only the three exact names have a kind. A change of case or an extra character gives -1, and
    // the record is still loaded.
    struct Case { const char* name; int kind; } cases[] = {
        {"Plasma", 0}, {"Plasma2", 1}, {"Nova", 2}, {"plasma", -1}, {"PLASMA2", -1}, {"Nova2", -1}, {"Plasma3", -1}};
    // This count, the assertion below and the loop limit all have to match the number of cases.
    std::string text = "7\n";
    for (const Case& c : cases) text += std::string(c.name) + "\nimg.tga\n0\n0\n0\n-1\n";
    ASSERT_TRUE(LoadGuns(text));
    ASSERT_EQ(GunsRead(), 7u);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(Gun(i).gunKind, cases[i].kind) << cases[i].name;
}

TEST_F(TypeFiles, WordsAndPathsAreCut)
{
    const std::string longPath(200, 'p');
    const std::string longLine(600, 'z');
    ASSERT_TRUE(LoadGuns("3\n"
                         "ABCDEFGHIJKLMNOPQRS\n" + longPath + "\n1\n1\n1\n-1\n"
                         "   two words\n  a.tga b.tga\n2\n2\n2\n-1\n" +
                         longLine + "\nnext.tga\n3\n3\n3\n-1\n"));
    ASSERT_EQ(GunsRead(), 3u);
    // Names keep 15 characters: the 19 letters A to S end at O.
    EXPECT_STREQ(Gun(0).name, "ABCDEFGHIJKLMNO");
    // Leading blanks are skipped and the word ends at the next blank.
    EXPECT_STREQ(Gun(1).name, "two");
    // A 600-character line is one line: the record after it reads on in step.
    EXPECT_EQ(std::string(Gun(2).name), std::string(15, 'z'));
    EXPECT_EQ(Gun(2).param1, 3);
    EXPECT_EQ(Gun(2).ringCount, -1);

    std::string path;
    // The limit is the second argument: 200 letters come back as 128.
    EXPECT_TRUE(linereader::ParseWord(longPath, 128, path));
    EXPECT_EQ(path, std::string(128, 'p'));
    EXPECT_TRUE(linereader::ParseWord("  a.tga b.tga", 128, path));
    EXPECT_EQ(path, "a.tga");
}

TEST_F(TypeFiles, ValueRules)
{
    // Leading blanks and a sign are accepted, and reading stops at the first character that is not
    // a digit. Numbers out of range are held at the limits of int. The lowest int is written as a
    // subtraction because 2147483648 does not fit an int.
    struct IntCase { const char* line; bool parses; int value; } ints[] = {
        {"12", true, 12}, {"  -7 apples", true, -7}, {"+3", true, 3}, {"", false, 0}, {"x1", false, 0},
        {"-", false, 0}, {"99999999999", true, 2147483647}, {"-99999999999", true, -2147483647 - 1}};
    for (const IntCase& c : ints) {
        int value = 0;
        EXPECT_EQ(linereader::ParseInt(c.line, value), c.parses) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
    // An unfinished exponent is ignored, so 3e reads as 3. Unlike ParseInt, a number too large for
    // a float, such as 1e99, is refused, as are nan and inf.
    struct DecimalCase { const char* line; bool parses; float value; } decimals[] = {
        {"1.5", true, 1.5f}, {" -0.25x", true, -0.25f}, {".5", true, 0.5f}, {"5.", true, 5.0f}, {"2e1", true, 20.0f},
        {"3e", true, 3.0f}, {"", false, 0}, {"abc", false, 0}, {".", false, 0}, {"nan", false, 0}, {"inf", false, 0},
        {"1e99", false, 0}};
    for (const DecimalCase& c : decimals) {
        float value = 0;
        EXPECT_EQ(linereader::ParseDecimal(c.line, value), c.parses) << c.line;
        EXPECT_FLOAT_EQ(value, c.value) << c.line;
    }
}

TEST_F(TypeFiles, UnreadableLinesKeepTheLastValue)
{
    // The second record has empty lines for everything but its name.
    ASSERT_TRUE(LoadGuns("2\nPlasma\nfirst.tga\n5\n2.5\n3.5\n-1\nNova\n\n\n\n\n"));
    ASSERT_EQ(GunsRead(), 2u);
    EXPECT_STREQ(Gun(1).name, "Nova");
    EXPECT_EQ(Gun(1).param1, 5);
    EXPECT_FLOAT_EQ(Gun(1).param2, 2.5f);
    // Only four line feeds follow the one that ends Nova, for five fields, so the ring count is
    // looked for at the end of the file and keeps -1 too.
    EXPECT_EQ(Gun(1).ringCount, -1);

    // Before the first record numbers start at 0 and words empty.
    World().gunTypes.resize(gunTypeCount);
    // Kept values do not pass from one load to the next: the name is empty here, not Nova, and the
    // ring count is 0, not -1.
    ASSERT_TRUE(LoadGuns("1\n\n\n\n\n\n\n"));
    ASSERT_EQ(GunsRead(), 1u);
    EXPECT_STREQ(Gun(0).name, "");
    EXPECT_EQ(Gun(0).ringCount, 0);
}

TEST_F(TypeFiles, BlocksAndCounts)
{
    // A file is a run of blocks, each a count and its records, read until the text ends. A count
    // of zero or below adds nothing, and an empty file still loads successfully.
    struct Case { std::string text; size_t records; } cases[] = {
        {"", 0},
        {"0\n", 0},
        {"0\n-2\n1\nNova\na\n1\n1\n1\n4\n", 1},              // empty blocks, then one record
        {"1\nNova\na\n1\n1\n1\n4\n1\nPlasma\nb\n2\n2\n2\n-1", 2},
        {"3\nPlasma\nb\n2\n2\n2\n-1\n", 3},                   // the file ends inside the block
        {"2\nPlasma\nb\n", 2},                                // ... and inside a record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        World().gunTypes.resize(gunTypeCount);
        LogWatch log;
        ASSERT_TRUE(LoadGuns(c.text));
        EXPECT_EQ(GunsRead(), c.records);
        // Records completed past the end of the file are logged like the others.
        EXPECT_EQ(size_t(log.CountPrefix("Loaded new GT: ")), c.records);
    }
    // Records completed past the end repeat the last values read.
    World().gunTypes.resize(gunTypeCount);
    ASSERT_TRUE(LoadGuns("3\nPlasma\nb.tga\n7\n"));
    ASSERT_EQ(GunsRead(), 3u);
    EXPECT_STREQ(Gun(2).name, "Plasma");
    EXPECT_EQ(Gun(2).param1, 7);
}

TEST_F(TypeFiles, HugeCountAtTheEndOfTheFileStaysBounded)
{
    const auto start = std::chrono::steady_clock::now();
    // Filling up missing records, as in the test above, would here mean two billion copies, so the
    // loader has to stop early. The test fixes only a range, 1 to 1000 records, not an exact
    // number.
    ASSERT_TRUE(LoadGuns("2000000000\nPlasma\nb.tga\n7\n1\n1\n-1\n"));
    EXPECT_GE(GunsRead(), 1u);
    EXPECT_LE(GunsRead(), 1000u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(TypeFiles, MissingFilesAreLogged)
{
    LogWatch log;
    EXPECT_FALSE(World().LoadGunTypes("/nonexistent/GunTypes.kdx"));
    EXPECT_FALSE(World().LoadEnemyTypes("/nonexistent/EnemyTypes.kdx"));
    EXPECT_EQ(GunsRead(), 0u);
    EXPECT_EQ(TypesRead(), 0u);
    // The message carries the file name without its directory.
    const std::vector<std::string> expected = {"Cant open type-file: GunTypes.kdx", "Cant open type-file: EnemyTypes.kdx"};
    EXPECT_EQ(log.Lines(), expected);
    for (const std::string& raw : log.RawLines()) EXPECT_EQ(raw.compare(0, 8, "ERROR   "), 0) << raw;
}

TEST_F(TypeFiles, EnemyTypesResolveTheirGunAndLogIt)
{
    GunType* only = AddGunType("t_gun", -1);
    // Hide the game's own gun types so the look-up log is this test's alone.
    std::vector<std::unique_ptr<GunType>> own;
    // Moving out leaves null pointers in the list, so the erase has to follow before anything
    // looks up a gun.
    for (size_t i = 0; i < gunTypeCount; ++i) own.push_back(std::move(World().gunTypes[i]));
    World().gunTypes.erase(World().gunTypes.begin(), World().gunTypes.begin() + gunTypeCount);

    LogWatch log;
    const bool loaded = LoadTypes("2\n"
                                  "t_drone\n12\nt_gun\nres/img/enemies/drone.tga\n2.5\nTrue\n10\n"
                                  "t_orphan\n5\nt_missing\nx.tga\n1.5\nFalse\n-2.5\n");
    // Give the game's gun types back before checking anything.
    for (size_t i = 0; i < own.size(); ++i) World().gunTypes.insert(World().gunTypes.begin() + i, std::move(own[i]));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(TypesRead(), 2u);
    // Still the same address, because moving the owning pointers around does not move the GunType
    // itself.
    EXPECT_EQ(Type(0).gunType, only);
    EXPECT_EQ(Type(0).hitPoints, 12);
    EXPECT_FLOAT_EQ(Type(0).size, 2.5f);
    EXPECT_TRUE(Type(0).flag);
    // An unknown gun name does not reject the enemy type; it is kept with a null gun.
    EXPECT_EQ(Type(1).gunType, nullptr);
    EXPECT_FALSE(Type(1).flag);
    EXPECT_FLOAT_EQ(Type(1).value, -2.5f);
    // The look-up logs the name of the record it examines, not the one it seeks, so the search for
    // t_missing also logs t_gun. It runs before the record's own line, which leaves out the flag.
    const std::vector<std::string> expected = {
        "GetGunType_Name: t_gun",
        "Loaded new ET: t_drone, 12, t_gun, res/img/enemies/drone.tga, 2.500000, 10.000000",
        "GetGunType_Name: t_gun",
        "Loaded new ET: t_orphan, 5, t_missing, x.tga, 1.500000, -2.500000"};
    EXPECT_EQ(log.Lines(), expected);
}

TEST_F(TypeFiles, FlagIsFalseOnlyForALeadingUppercaseF)
{
    // Only the very first character counts and blanks are not skipped, so a space before F gives
    // true, as does an empty line.
    struct Case { const char* line; bool flag; } cases[] = {
        {"F", false}, {"False", false}, {"Foo bar", false}, {"f", true}, {"false", true}, {" F", true},
        {"0", true}, {"", true}, {"T", true}};
    std::string text = "9\n";
    for (const Case& c : cases) text += std::string("t_flag\n1\nPlasma\nx.tga\n1\n") + c.line + "\n1\n";
    ASSERT_TRUE(LoadTypes(text));
    ASSERT_EQ(TypesRead(), 9u);
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(Type(i).flag, cases[i].flag) << '"' << cases[i].line << '"';
}

TEST_F(TypeFiles, LookUpsLogEveryRecordTheyExamineAndTheFirstMatchWins)
{
    GunType* first = AddGunType("t_twice", -1);
    AddGunType("t_twice", 5);
    {
        LogWatch log;
        EXPECT_EQ(World().GetGunType_Name("t_twice"), first);
        // The search stops at the first match: the game's own guns and one more are examined, and
        // the second t_twice is never reached.
        EXPECT_EQ(size_t(log.CountPrefix("GetGunType_Name: ")), gunTypeCount + 1);
        EXPECT_EQ(log.Lines().back(), "GetGunType_Name: t_twice");
    }
    {
        LogWatch log;
        EXPECT_EQ(World().GetGunType_Name("t_absent"), nullptr);
        // A failed search examines the whole list, both t_twice records included.
        EXPECT_EQ(size_t(log.CountPrefix("GetGunType_Name: ")), World().gunTypes.size());
    }
    {
        AddEnemyType("t_a", 1, 1, nullptr);
        EnemyType* b = AddEnemyType("t_b", 1, 1, nullptr);
        LogWatch log;
        EXPECT_EQ(World().GetEnemyType_Name("t_b"), b);
        // Counted before the T_B search below, which would add its own lines to the same log.
        EXPECT_EQ(size_t(log.CountPrefix("GetEnemyType_Name: ")), enemyTypeCount + 2);
        EXPECT_EQ(World().GetEnemyType_Name("T_B"), nullptr);   // case matters
    }
}

TEST_F(TypeFiles, GameDataHasItsGunsAndCraft)
{
    // The files in res/ that the world read at start-up.
    ASSERT_NE(World().GetGunType_Name("Plasma"), nullptr);
    EXPECT_EQ(World().GetGunType_Name("Nova")->gunKind, GunType::KIND_RING);
    EXPECT_GT(World().GetGunType_Name("Nova")->ringCount, 0);
    // The order matters: hit points must rise strictly from one craft to the next, and the first
    // must be above 0.
    const char* craft[] = {"drone", "scout", "fighter", "bomber", "gunship"};
    int lastHp = 0;
    for (const char* name : craft) {
        EnemyType* type = World().GetEnemyType_Name(name);
        ASSERT_NE(type, nullptr) << name;
        // Holds only if the gun named in the enemy file was found when that file was loaded.
        EXPECT_NE(type->gunType, nullptr) << name;
        EXPECT_GT(type->hitPoints, lastHp) << name;
        lastHp = type->hitPoints;
    }
}

}  // namespace
