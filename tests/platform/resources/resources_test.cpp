/*
 * Checks how named content is found: text from registered strings or files, node trees from
 * builder functions, and typed data from factories. Registrations and the content folder are set
 * through static calls, so they are shared state and not part of a test object. Lookups that find
 * nothing return an empty result, and the log is captured around them to check the message or keep
 * it apart.
 */
#include "platform/resources/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine_fixture.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

using namespace platform;

namespace {

class ResourcesTest : public testsupport::EngineTest {};

struct Marker : Component {
    int value = 0;
    int seenInAwake = -1;
    // Keeps the value as it was when Awake ran, which shows whether the builder had already set
    // it.
    void Awake() override { seenInAwake = value; }
};

TEST_F(ResourcesTest, TextFromRegistrationThenFiles) {
    // The process id in the folder name keeps test runs at the same time out of each other's
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("atelier-res-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "resources");
    std::ofstream(dir / "resources" / "game_data.json") << "{\"levels\":[]}";
    Resources::SetContentDir(dir);
    EXPECT_EQ(Resources::LoadText("game_data").value_or(""), "{\"levels\":[]}");
    // The file is still there, so this shows that registered text wins over a file of the same
    // name.
    Resources::RegisterText("game_data", "override");
    EXPECT_EQ(Resources::LoadText("game_data").value_or(""), "override");
    ScopedLogCapture log;
    EXPECT_FALSE(Resources::LoadText("../secret").has_value());
    EXPECT_FALSE(Resources::LoadText("missing").has_value());
    EXPECT_TRUE(log.Contains("missing"));
    // Cleared before the folder is deleted, so later lookups do not go to a path that is gone.
    Resources::SetContentDir({});
    std::filesystem::remove_all(dir);
}

TEST_F(ResourcesTest, TemplatesBuildFreshTreesAwakeAfterSetup) {
    Resources::RegisterTemplate("Items/Thing", {"", [](Node* parent) {
                                                    Node* n = Node::Create("Thing", parent);
                                                    // The value is set only after AddComponent returns,
                                                    // so seenInAwake can be 5 only if Awake waits for
                                                    // the builder.
                                                    n->AddComponent<Marker>()->value = 5;
                                                    return n;
                                                }});
    Node* parent = Node::Create("parent");
    Node* a = Resources::Instantiate("Items/Thing", parent);
    Node* b = Resources::Instantiate("Items/Thing", parent);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Parent(), parent);
    EXPECT_EQ(a->GetComponent<Marker>()->seenInAwake, 5);
    ScopedLogCapture log;
    EXPECT_EQ(Resources::Instantiate("Items/None"), nullptr);
    EXPECT_TRUE(log.Contains("Items/None"));
}

struct Pattern {
    int level;
};

TEST_F(ResourcesTest, DataAssetsByPathAndType) {
    Resources::RegisterData<Pattern>("Patterns/3", [] { return std::make_shared<Pattern>(Pattern{3}); });
    auto p = Resources::LoadData<Pattern>("Patterns/3");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->level, 3);
    ScopedLogCapture log;
    // The path exists but holds a Pattern; asking for another type must give null and not the same
    // memory read as an int.
    EXPECT_EQ(Resources::LoadData<int>("Patterns/3"), nullptr);
    EXPECT_EQ(Resources::LoadData<Pattern>("Patterns/99"), nullptr);
}

}  // namespace
