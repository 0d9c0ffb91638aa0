// The "data written, persist it" hook: every writer calls it; a backend that persists the
// data directory itself (the browser's) listens.
#include "platform/core/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/analytics/analytics.h"
#include "platform/prefs/prefs.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;

class DataWrittenTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SetDataWrittenHook([this] { ++calls; });
    }
    int calls = 0;
};

TEST_F(DataWrittenTest, EveryCommittedPrefsWriteAsksForAPersist) {
    ASSERT_TRUE(Prefs::Open(DataDir() / "prefs.db"));
    calls = 0;
    Prefs::SetInt("Level", 2);
    EXPECT_EQ(calls, 1);
    Prefs::SetFloat("f", 0.5f);
    Prefs::SetString("s", "x");
    Prefs::DeleteKey("s");
    EXPECT_EQ(calls, 4);
    int before = calls;
    EXPECT_EQ(Prefs::GetInt("Level", 0), 2);  // reads write nothing
    EXPECT_EQ(calls, before);
    Prefs::Close();
}

TEST_F(DataWrittenTest, EveryOutboxLineAsksForAPersistOnceItIsWritten) {
    std::string path = (DataDir() / "analytics.jsonl").string();
    analytics::OutboxSink sink(path);
    analytics::Event e;
    e.sdk = "app_events";
    e.name = "level_achieved";
    size_t sizeAtCall = 0;
    SetDataWrittenHook([&] {
        ++calls;
        sizeAtCall = std::filesystem::file_size(path);
    });
    sink.Write(e);
    EXPECT_EQ(calls, 1);
    // The line is on disk when the hook runs, newline and all.
    EXPECT_EQ(sizeAtCall, analytics::OutboxSink::ToJsonLine(e).size() + 1);
}

TEST_F(DataWrittenTest, TheHookIsGoneAfterAProcessReset) {
    ResetProcessForTests();
    DataWritten();
    EXPECT_EQ(calls, 0);
}

}  // namespace
