// The workshop's progress file: where it lies, its exact form, first runs, level wrap,
// saves that replace the old text safely, and files that cannot be read.
#include "workshop/level_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/paths.h"
#include "platform/resources/resources.h"
#include "support/engine_fixture.h"
#include "support/full_disk.h"
#include "workshop/pattern_shape.h"
#include "workshop/player_data.h"

namespace {

namespace fs = std::filesystem;
using game::LevelManager;
using game::PatternShape;
using game::PlayerData;

// Binary mode keeps the bytes as they are, so the tests can compare the whole file. A file that
// cannot be opened reads as an empty string.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The unnamed stream replaces the old content and closes at the end of the statement, so the text
// is in the file before a Load that follows.
void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

class LevelManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        file = LevelManager::ProgressFilePath(LevelManager::PersistentDataPath());
        // Patterns 1 to 3 in code; the assets' own loading is the content's business.
        for (int level = 1; level <= 3; ++level)
            platform::Resources::RegisterData<PatternShape>(
                "Patterns/" + std::to_string(level), [level] {
                    // The first point's y equals the level number, which lets a test tell from
                    // Current() which pattern was loaded.
                    auto s = std::make_shared<PatternShape>();
                    s->points = {{0, static_cast<float>(level)}, {1, 1}};
                    return s;
                });
        platform::BuildScope scope;
        manager = platform::Node::Create("LevelManager")->AddComponent<LevelManager>();
        // The last level is 10 while only patterns 1 to 3 are registered here. So 11 counts as
        // beyond the last, and 7 is a valid level without a pattern, which the missing-pattern
        // test uses.
        manager->maxLevelIndex = 10;
    }
    std::string file;
    LevelManager* manager = nullptr;
};

TEST_F(LevelManagerTest, TheFileNameIsAppendedWithoutASeparator) {
    EXPECT_EQ(LevelManager::ProgressFilePath("/data/app/files"), "/data/app/filesplayer_data.txt");
    EXPECT_EQ(LevelManager::PersistentDataPath(), (platform::DataDir() / "files").string());
    // So the file lies beside the folder, in the data directory.
    EXPECT_EQ(fs::path(file).parent_path(), platform::DataDir());
    EXPECT_EQ(fs::path(file).filename(), "filesplayer_data.txt");
}

TEST_F(LevelManagerTest, FirstRunPlaysLevelOneAndLeavesAnEmptyFile) {
    // No progress file has been written yet. Load falls back to level 1 with no money, and creates
    // the file without putting anything into it.
    manager->Load(true);
    EXPECT_EQ(manager->playerData.levelIndex, 1);
    EXPECT_EQ(manager->playerData.moneyScore, 0);
    EXPECT_EQ(PlayerData::FilePath(), file);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);
    ASSERT_TRUE(PatternShape::Current());
    EXPECT_EQ(PatternShape::Current()->points[0].y, 1);  // Patterns/1
}

TEST_F(LevelManagerTest, StoredProgressIsReadAndItsPatternLoaded) {
    Write(file, R"({"levelIndex":3,"moneyScore":740})");
    manager->Load(true);
    EXPECT_EQ(manager->playerData.levelIndex, 3);
    EXPECT_EQ(manager->playerData.moneyScore, 740);
    ASSERT_TRUE(PatternShape::Current());
    EXPECT_EQ(PatternShape::Current()->points[0].y, 3);
    // Any object with the two members; spaces and extra members do not matter.
    Write(file, " { \"moneyScore\" : 5, \"levelIndex\" : 2, \"extra\": true }\n");
    manager->Load(true);
    EXPECT_EQ(manager->playerData.levelIndex, 2);
    EXPECT_EQ(manager->playerData.moneyScore, 5);
}

TEST_F(LevelManagerTest, ALevelBeyondTheLastPlaysAsLevelOneAndTheFileKeepsIt) {
    Write(file, R"({"levelIndex":11,"moneyScore":5000})");
    manager->Load(true);
    EXPECT_EQ(manager->playerData.levelIndex, 1);
    EXPECT_EQ(manager->playerData.moneyScore, 5000);
    EXPECT_EQ(Read(file), R"({"levelIndex":11,"moneyScore":5000})");
    // The next pass stores level 2 with the new money.
    manager->playerData.levelIndex += 1;
    manager->playerData.moneyScore += 300;
    // Load put level 1 in memory and kept the money, so the pass goes from 1 to 2 and from 5000 to
    // 5300. Until this Save the file still held 11.
    ASSERT_TRUE(manager->playerData.Save());
    EXPECT_EQ(Read(file), R"({"levelIndex":2,"moneyScore":5300})");
}

TEST_F(LevelManagerTest, ALevelBelowOnePlaysAsLevelOne) {
    Write(file, R"({"levelIndex":0,"moneyScore":20})");
    manager->Load(true);
    EXPECT_EQ(manager->playerData.levelIndex, 1);
    ASSERT_TRUE(PatternShape::Current());
}

TEST_F(LevelManagerTest, AMissingPatternLeavesNoCurrentPattern) {
    Write(file, R"({"levelIndex":7,"moneyScore":0})");
    // A pattern is set beforehand, so the null below shows that Load drops the old one when the
    // new one is missing, rather than leaving it in use.
    PatternShape::SetCurrent(std::make_shared<PatternShape>());
    platform::ScopedLogCapture log;
    manager->Load(true);
    EXPECT_EQ(PatternShape::Current(), nullptr);
    EXPECT_TRUE(log.Contains("Patterns/7"));
}

TEST_F(LevelManagerTest, OnlyTheFirstUnforcedLoadReadsTheFile) {
    Write(file, R"({"levelIndex":2,"moneyScore":10})");
    manager->Load(false);
    EXPECT_EQ(manager->playerData.levelIndex, 2);
    Write(file, R"({"levelIndex":3,"moneyScore":10})");
    // The file now says 3, but an unforced load after the first keeps what is in memory; the
    // forced one below picks the change up.
    manager->Load(false);
    EXPECT_EQ(manager->playerData.levelIndex, 2);
    manager->Load(true);
    EXPECT_EQ(manager->playerData.levelIndex, 3);
}

TEST_F(LevelManagerTest, SavingAShorterTextLeavesNoTraceOfTheLonger) {
    Write(file, R"({"levelIndex":10,"moneyScore":99})");
    manager->Load(true);
    manager->playerData.levelIndex = 9;
    ASSERT_TRUE(manager->playerData.Save());
    // The new text is one character shorter, 9 for 10. Written over the old bytes in place it
    // would leave the old closing brace as a second one at the end.
    EXPECT_EQ(Read(file), R"({"levelIndex":9,"moneyScore":99})");
    // The temporary file of the replacement is gone.
    EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST_F(LevelManagerTest, AFailedSaveLeavesTheOldProgress) {
    Write(file, R"({"levelIndex":4,"moneyScore":400})");
    manager->Load(true);
    manager->playerData.levelIndex = 5;
    {
        // The disk fills up halfway through the new text.
        testsupport::FullDisk full(12);
        platform::ScopedLogCapture log;
        EXPECT_FALSE(manager->playerData.Save());
        EXPECT_TRUE(log.Contains("cannot save"));
    }
    EXPECT_EQ(Read(file), R"({"levelIndex":4,"moneyScore":400})");
    // A failed save also leaves no temporary file behind. The next block relies on that: it makes
    // a folder under the same name.
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    {
        // The temporary file cannot be made: a folder stands in its place.
        fs::create_directory(file + ".tmp");
        platform::ScopedLogCapture log;
        EXPECT_FALSE(manager->playerData.Save());
        EXPECT_EQ(Read(file), R"({"levelIndex":4,"moneyScore":400})");
    }
}

TEST_F(LevelManagerTest, AnUnreadableFileIsKeptAsideAndPlayFromTheStart) {
    const char* texts[] = {
        "{\"levelIndex\":3,",                      // cut short
        "[3, 740]",                                // JSON, not an object
        R"({"levelIndex":"3","moneyScore":740})",  // a member of another type
        R"({"levelIndex":3,"moneyScore":99999999999})",  // beyond 32 bits
        "{\"levelIndex\":3.5}",                                 // not a whole number
    };
    // Huge: valid JSON, but no progress the game wrote (read at every level start).
    const std::string huge =
        R"({"levelIndex":3,"moneyScore":740,"pad":")" + std::string(1 << 20, 'x') + "\"}";
    // The huge text holds over a million characters of padding. Its two progress members are well
    // formed, so it is refused for its size and not for their values.
    std::vector<std::string> all(std::begin(texts), std::end(texts));
    all.push_back(huge);
    for (const std::string& text : all) {
        // Drops the files kept in earlier rounds, so that the count below covers this text alone.
        for (const auto& e : fs::directory_iterator(platform::DataDir()))
            if (e.path().string().find(".corrupt-") != std::string::npos) fs::remove(e.path());
        Write(file, text);
        platform::ScopedLogCapture log;
        manager->Load(true);
        EXPECT_EQ(manager->playerData.levelIndex, 1) << text.substr(0, 40);
        EXPECT_EQ(manager->playerData.moneyScore, 0) << text.substr(0, 40);
        EXPECT_TRUE(log.Contains("kept as")) << text.substr(0, 40);
        int kept = 0;
        for (const auto& e : fs::directory_iterator(platform::DataDir()))
            if (e.path().string().find("filesplayer_data.txt.corrupt-") != std::string::npos) {
                ++kept;
                // Compared inside EXPECT_TRUE, not with EXPECT_EQ, so a mismatch does not print
                // the huge text; substr(0, 40) shortens the messages for the same reason.
                EXPECT_TRUE(Read(e.path()) == text) << text.substr(0, 40);
            }
        EXPECT_EQ(kept, 1) << text.substr(0, 40);
        // A fresh, empty file takes its place; the first pass writes it.
        EXPECT_EQ(fs::file_size(file), 0u) << text.substr(0, 40);
    }
}

TEST_F(LevelManagerTest, AMissingMemberKeepsItsDefault) {
    // A missing member does not make the file unreadable: the money is still taken, and the level
    // stays at 1.
    Write(file, R"({"moneyScore":55})");
    manager->Load(true);
    EXPECT_EQ(manager->playerData.levelIndex, 1);
    EXPECT_EQ(manager->playerData.moneyScore, 55);
}

TEST_F(LevelManagerTest, ASecondManagerRemovesItselfAndInstanceFindsTheFirst) {
    EXPECT_EQ(LevelManager::Instance(), manager);
    platform::Node* second = nullptr;
    {
        platform::BuildScope scope;
        second = platform::Node::Create("Second");
        second->AddComponent<LevelManager>();
    }
    // The second manager is gone after a step, and its whole node with it, not just the component.
    Step();
    EXPECT_EQ(LevelManager::Instance(), manager);
    EXPECT_EQ(platform::FindNode("Second"), nullptr);
}

// Whole-string comparisons fix the form of the text: levelIndex first, no spaces, and a negative
// amount written as it is.
TEST(PlayerDataTest, CompactJsonInMemberOrder) {
    PlayerData d;
    d.levelIndex = 3;
    d.moneyScore = 740;
    EXPECT_EQ(d.ToJson(), R"({"levelIndex":3,"moneyScore":740})");
    d.moneyScore = -2;
    EXPECT_EQ(d.ToJson(), R"({"levelIndex":3,"moneyScore":-2})");
}

}  // namespace
