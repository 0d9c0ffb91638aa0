#include "data/data_center.h"

#include <gtest/gtest.h>

#include <limits>

#include "flow/g.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "support/engine_fixture.h"

namespace {

using game::DataCenter;
using platform::Prefs;

class DataCenterTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::Resources::RegisterText("game_data",
                                          R"({"levels":[{"id":1,"showAd":0}],"adsConfig":{}})");
    }
};

TEST_F(DataCenterTest, FirstStartHasNoMoneyAndCreatesNothing) {
    DataCenter& dc = game::G::dc();
    dc.Load();
    EXPECT_EQ(dc.GetMoney(), 0);
    EXPECT_EQ(dc.GetItemAmount("Gem"), 0);
    EXPECT_TRUE(dc.items.Empty());
    EXPECT_FALSE(Prefs::HasKey("data_center"));
}

TEST_F(DataCenterTest, RewardIsStoredInCompactForm) {
    DataCenter& dc = game::G::dc();
    dc.AddMoney(120);
    dc.Save();
    EXPECT_EQ(Prefs::GetString("data_center"), R"({"keys":["Money"],"values":[120]})");
    dc.AddMoney(75);
    dc.Save();
    EXPECT_EQ(Prefs::GetString("data_center"), R"({"keys":["Money"],"values":[195]})");

    // A fresh store (as after a restart) reads it back, keeping the order of the keys.
    dc.AddItem("Gem", 3);
    dc.Save();
    DataCenter other;
    other.Load();
    EXPECT_EQ(other.GetMoney(), 195);
    EXPECT_EQ(other.GetItemAmount("Gem"), 3);
    EXPECT_EQ(other.items, dc.items);
}

TEST_F(DataCenterTest, UseItemRefusesToGoBelowZero) {
    struct Case {
        int held, use;
        bool ok;
        int left;
    } cases[] = {{5, 10, false, 5}, {10, 10, true, 0}, {12, 5, true, 7}};
    for (auto& c : cases) {
        DataCenter dc;
        dc.AddItem("Money", c.held);
        EXPECT_EQ(dc.UseItem("Money", c.use), c.ok) << c.held << " - " << c.use;
        EXPECT_EQ(dc.GetMoney(), c.left);
        EXPECT_EQ(dc.HasEnoughMoney(c.left), true);
        EXPECT_EQ(dc.HasEnoughMoney(c.left + 1), false);
    }
    DataCenter dc;
    EXPECT_FALSE(dc.UseItem("Gem", 1));
    EXPECT_FALSE(dc.items.Contains("Gem"));
    // Amounts stop at the ends of the 32-bit range rather than wrap to the other sign.
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    dc.AddMoney(kMax);
    dc.AddMoney(kMax);
    EXPECT_EQ(dc.GetMoney(), kMax);
    EXPECT_TRUE(dc.UseItem("Money", std::numeric_limits<int32_t>::min()));
    EXPECT_EQ(dc.GetMoney(), kMax);
}

// A damaged stored value must neither stop the game nor be lost.
TEST_F(DataCenterTest, UnreadableStoredValueIsKeptAndReadAsFarAsPossible) {
    struct Case {
        const char* stored;
        int money;
        int gems;
    } cases[] = {
        {"not json", 0, 0},
        {"[1,2]", 0, 0},
        {R"({"keys":["Money","Gem"],"values":[40]})", 40, 0},
        {R"({"keys":["Money","Money"],"values":[40,60]})", 40, 0},
        {R"({"keys":["Money"],"values":["x"]})", 0, 0},
        {R"({"keys":["Money","Gem"],"values":[7,2,9]})", 7, 2},
        // Beyond the signed 64-bit range: once read as -1 coins and overwritten unkept.
        {R"({"keys":["Money","Gem"],"values":[18446744073709551615,4]})", 0, 4},
    };
    for (auto& c : cases) {
        platform::ResetProcessForTests();
        platform::Resources::RegisterText("game_data", R"({"levels":[]})");
        Prefs::SetString("data_center", c.stored);
        platform::ScopedLogCapture log;
        DataCenter& dc = game::G::dc();
        dc.Load();
        EXPECT_EQ(dc.GetMoney(), c.money) << c.stored;
        EXPECT_EQ(dc.GetItemAmount("Gem"), c.gems) << c.stored;
        EXPECT_EQ(Prefs::GetString(DataCenter::DAMAGED_KEY), c.stored);
        EXPECT_TRUE(log.Contains("could not be fully read")) << c.stored;
        // Playing on writes a clean value; the damaged text stays where it was kept.
        dc.AddMoney(5);
        dc.Save();
        DataCenter again;
        again.Load();
        EXPECT_EQ(again.GetMoney(), c.money + 5);
        EXPECT_EQ(Prefs::GetString(DataCenter::DAMAGED_KEY), c.stored);
    }
}

TEST_F(DataCenterTest, ASecondDamageDoesNotOverwriteTheFirstBackup) {
    Prefs::SetString("data_center", "first damage");
    game::G::dc().Load();
    Prefs::SetString("data_center", "second damage");
    game::G::dc().Load();
    EXPECT_EQ(Prefs::GetString("data_center_unreadable"), "first damage");
    EXPECT_EQ(Prefs::GetString("data_center_unreadable_2"), "second damage");
    // A start that meets the same damage again keeps no second copy but still says so.
    platform::ScopedLogCapture log;
    game::G::dc().Load();
    EXPECT_TRUE(log.Contains("could not be fully read"));
    EXPECT_FALSE(Prefs::HasKey("data_center_unreadable_3"));
}

TEST_F(DataCenterTest, EmptyStoredValueKeepsWhatTheRunHolds) {
    DataCenter& dc = game::G::dc();
    dc.AddMoney(30);
    dc.Load();
    EXPECT_EQ(dc.GetMoney(), 30);
}

}  // namespace
