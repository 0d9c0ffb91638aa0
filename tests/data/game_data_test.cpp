/*
 * Checks how the level table and ad settings are read from JSON, looked up and completed, and what
 * the game plays on with when they are absent or bad. The plain tests pass literals through
 * FromJson and then Init, which settles values derived from the document. A number too large for
 * its field costs that field alone, while a wrong type refuses the whole document. The last two
 * tests go through the resource system, whose content folder is shared state and must be put back.
 */
#include "data/game_data.h"

#include <gtest/gtest.h>

#include "data/data_center.h"
#include "data/data_manager.h"
#include "flow/g.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "support/engine_fixture.h"

namespace {

using game::GameData;
using game::LevelData;

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. After a
// failed read the test carries on with whatever gd holds.
GameData Parse(const char* text) {
    GameData gd;
    EXPECT_TRUE(GameData::FromJson(text, gd)) << text;
    gd.Init();
    return gd;
}

TEST(GameData, LevelLookupIsByPosition) {
    // The ids 7 and 8 differ from the positions 1 and 2, so a lookup by id would fail here. The
    // second record leaves out showAd, which then reads as 0.
    GameData gd =
        Parse(R"({"levels":[{"id":7,"showAd":1},{"id":8}],"adsConfig":{"retryAdSeq":[]}})");
    EXPECT_EQ(gd.GetLevelData(1), (LevelData{7, 1}));
    EXPECT_EQ(gd.GetLevelData(2), (LevelData{8, 0}));
    EXPECT_EQ(gd.GetLevelData(3), (LevelData{0, 0}));  // beyond the table
    EXPECT_EQ(gd.GetLevelData(500), (LevelData{0, 0}));
    EXPECT_EQ(gd.GetLevelData(0), (LevelData{7, 1}));  // a damaged store's level reads as 1
    EXPECT_EQ(gd.GetLevelData(-4), (LevelData{7, 1}));
    EXPECT_EQ(gd.levels.size(), 2u);  // the fake record is added nowhere

    GameData empty = Parse(R"({"levels":[],"adsConfig":{"retryAdSeq":[]}})");
    EXPECT_EQ(empty.GetLevelData(0), (LevelData{0, 0}));
    EXPECT_EQ(empty.GetLevelData(1), (LevelData{0, 0}));
}

TEST(GameData, DuplicateIdsKeepTheLaterRecord) {
    // Three records give two dictionary entries, and id 1 maps to the second record. Position 1
    // still finds the first one, with showAd 0.
    GameData gd = Parse(R"({"levels":[{"id":1,"showAd":0},{"id":1,"showAd":1},{"id":2}]})");
    ASSERT_EQ(gd.levelDict.size(), 2u);
    EXPECT_EQ(gd.levelDict.at(1).showAd, 1);
    EXPECT_EQ(gd.GetLevelData(1).showAd, 0);  // position lookup is unaffected
}

TEST(GameData, MaxRetryAdSeqId) {
    // The largest entry wins even over a stored value: 9 gives way to 5. The search starts from 0,
    // so a list holding just -2, or no list, gives 0.
    struct Case {
        const char* doc;
        int max;
    } cases[] = {
        {R"({"adsConfig":{"retryAdSeq":[2,5,3]}})", 5},
        {R"({"adsConfig":{"retryAdSeq":[2,5,3]},"maxRetryAdSeqId":9})", 9},
        {R"({"adsConfig":{"retryAdSeq":[-2]}})", 0},
        {R"({"adsConfig":{}})", 0},
    };
    for (auto& c : cases) EXPECT_EQ(Parse(c.doc).maxRetryAdSeqId, c.max) << c.doc;
}

TEST(GameData, AdsConfigIsKept) {
    GameData gd = Parse(R"({"adsConfig":{"masterSwitch":1,"retryAdSeq":[1],"retryAdPeriod":4,
        "noNextLevelAdsDays":2,"nextLevelSafeDuration":30}})");
    EXPECT_EQ(gd.adsConfig.masterSwitch, 1);
    EXPECT_EQ(gd.adsConfig.retryAdPeriod, 4);
    EXPECT_EQ(gd.adsConfig.noNextLevelAdsDays, 2);
    EXPECT_EQ(gd.adsConfig.nextLevelSafeDuration, 30);
}

// A number its 32-bit field cannot hold (of any size) is a bad record: logged, read as absent.
TEST(GameData, OutOfRangeNumbersAreLoggedAndReadAsAbsent) {
    platform::ScopedLogCapture log;
    // 4294967297 is 2^32 + 1 and would turn into a believable id of 1 if cut to 32 bits, so the
    // expected 0 shows it was rejected rather than truncated.
    GameData gd = Parse(R"({"levels":[{"id":4294967297,"showAd":1},
        {"id":2,"showAd":18446744073709551615},{"id":-2147483649},{"id":2147483647,"showAd":-2147483648},
        {"id":100000000000000000000}],
        "adsConfig":{"masterSwitch":9223372036854775808,"retryAdSeq":[3,2147483648,7],"retryAdPeriod":-1},
        "maxRetryAdSeqId":4294967296})");
    ASSERT_EQ(gd.levels.size(), 5u);
    EXPECT_EQ(gd.levels[0], (LevelData{0, 1}));
    EXPECT_EQ(gd.levels[1], (LevelData{2, 0}));
    EXPECT_EQ(gd.levels[2], (LevelData{0, 0}));
    EXPECT_EQ(gd.levels[3], (LevelData{2147483647, -2147483648})) << "the ends of the range fit";
    EXPECT_EQ(gd.levels[4], (LevelData{0, 0}));
    EXPECT_EQ(gd.adsConfig.masterSwitch, 0);
    // A bad list entry is dropped and the later ones move up, unlike a bad field, which reads as
    // 0.
    EXPECT_EQ(gd.adsConfig.retryAdSeq, (std::vector<int32_t>{3, 7}));
    EXPECT_EQ(gd.adsConfig.retryAdPeriod, -1);
    EXPECT_EQ(gd.maxRetryAdSeqId, 7) << "the stored 4294967296 is absent, Init finds 7";
    EXPECT_TRUE(log.Contains("level record 1: \"id\" 4294967297 is out of range"));
    EXPECT_TRUE(log.Contains("level record 2: \"showAd\" 18446744073709551615 is out of range"));
    EXPECT_TRUE(log.Contains("\"retryAdSeq\" entry 2147483648 is out of range"));
    // One line for each rejected number: three ids, one showAd, masterSwitch, one list entry and
    // the stored maximum. The range ends and the -1 add none.
    EXPECT_EQ(log.Lines().size(), 7u);
}

TEST(GameData, InvalidDocumentsAreRefused) {
    const char* docs[] = {"",
                          "nope",
                          "[]",
                          R"({"levels":{}})",
                          R"({"levels":[{"id":"one"}]})",
                          R"({"adsConfig":{"retryAdSeq":[1,"x"]}})",
                          R"({"levels":[3]})"};
    for (const char* d : docs) {
        GameData gd;
        // A record put in beforehand shows whether a refused document changed the target before
        // the error was found.
        gd.levels.push_back({4, 4});
        std::string error;
        EXPECT_FALSE(GameData::FromJson(d, gd, &error)) << d;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(gd.levels.size(), 1u);  // untouched
    }
}

class GameDataResourceTest : public testsupport::EngineTest {};

TEST_F(GameDataResourceTest, MissingOrInvalidResourcePlaysOnWithEmptyLevels) {
    const auto shipped = platform::Resources::ContentDir();
    // The cast gives the list one element type; a bare nullptr beside string literals would not
    // compile in this loop.
    for (const char* text : {static_cast<const char*>(nullptr), "{broken", R"({"levels":"x"})"}) {
        platform::ResetProcessForTests();
        // Points away from the real content, so the shipped game_data cannot stand in for the
        // missing text.
        platform::Resources::SetContentDir("/nonexistent");
        if (text) platform::Resources::RegisterText("game_data", text);
        platform::ScopedLogCapture log;
        game::G::dc().Load();
        EXPECT_TRUE(game::G::dc().gd.levels.empty());
        EXPECT_EQ(game::G::dc().gd.GetLevelData(1), (LevelData{0, 0}));
        EXPECT_TRUE(log.Contains("game_data")) << (text ? text : "missing");
    }
    platform::Resources::SetContentDir(shipped);  // the content folder outlives test resets
}

TEST_F(GameDataResourceTest, ShippedResourceHasTheLevelTable) {
    // Nothing is registered in this test, so the read comes from the shipped content. Init is
    // called by hand because ReadObject is used directly, without the data centre's Load.
    auto gd = game::DataManager::GetInstance().ReadObject<GameData>("game_data");
    gd.Init();
    ASSERT_GE(gd.levels.size(), 30u);
    for (size_t i = 0; i < gd.levels.size(); ++i)
        EXPECT_EQ(gd.levels[i].id, static_cast<int>(i + 1));
    // Equal sizes mean that no id was lost as a duplicate.
    EXPECT_EQ(gd.levelDict.size(), gd.levels.size());
    EXPECT_FALSE(gd.adsConfig.retryAdSeq.empty());
    EXPECT_GT(gd.maxRetryAdSeqId, 0);
}

}  // namespace
