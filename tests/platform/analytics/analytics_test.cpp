/*
 * Checks what analytics calls leave behind, either in a recorder held in memory or as JSON lines
 * in an outbox file. The first tests go through the SDK objects, where app events are kept only
 * once Init has been followed by a frame. The outbox tests skip the SDKs and write events straight
 * to a sink on a file of their own, then read the file back. They cover a cut-off line, a full
 * disk, rotation and odd text, and each expects the file to stay readable line by line.
 */
#include "platform/analytics/analytics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "support/engine_fixture.h"
#include "support/full_disk.h"

namespace {

namespace pa = platform::analytics;

class AnalyticsTest : public testsupport::EngineTest {};

// Reads the default outbox that the SDKs write to. A missing file gives an empty list, while a
// malformed line throws out of parse and fails the test.
std::vector<nlohmann::json> OutboxLines() {
    std::vector<nlohmann::json> out;
    std::ifstream in(platform::DataDir() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST_F(AnalyticsTest, AppEventsInitialiseOneFrameLaterAndDropUntilThen) {
    // The line count below is exact, so events left by an earlier test must go first. Removing a
    // missing file is not an error.
    std::filesystem::remove(platform::DataDir() / "analytics.jsonl");
    auto& sdk = pa::AppEvents();
    int completions = 0;
    sdk.Init([&] { ++completions; });
    // Init only starts the work; the flag and the callback both wait for the next Step.
    EXPECT_FALSE(sdk.IsInitialized());
    sdk.LogAppEvent("early", std::nullopt, {{"k", std::string("v")}});
    Step();
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(completions, 1);
    sdk.LogAppEvent("late", 2.5f, {{"k", std::string("v")}, {"n", int64_t{3}}});
    // The attribution SDK is sent an event with no Init call, and the event is still written.
    pa::Attribution().SendEvent("af_level_achieved", {{"af_level", "3"}});

    auto lines = OutboxLines();
    // Two lines and not three: "early" was dropped, not queued until initialisation.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["sdk"], "app_events");
    EXPECT_EQ(lines[0]["event"], "late");
    EXPECT_EQ(lines[0]["params"]["k"], "v");
    EXPECT_EQ(lines[0]["params"]["n"], 3);
    EXPECT_DOUBLE_EQ(lines[0]["valueToSum"].get<double>(), 2.5);
    EXPECT_GT(lines[0]["ts"].get<int64_t>(), 0);
    EXPECT_EQ(lines[1]["sdk"], "attribution");
    EXPECT_EQ(lines[1]["event"], "af_level_achieved");
    EXPECT_EQ(lines[1]["params"]["af_level"], "3");
}

TEST_F(AnalyticsTest, FailedInitialisationCompletesWithoutInitialising) {
    auto rec = pa::UseRecorder(/*failInit=*/true);
    bool called = false;
    pa::AppEvents().Init([&] { called = true; });
    Step(2);
    // The callback reports that the attempt has ended, not that it worked, so callers must ask
    // IsInitialized. The purchase logged afterwards is dropped.
    EXPECT_TRUE(called);
    EXPECT_FALSE(pa::AppEvents().IsInitialized());
    pa::AppEvents().LogPurchase(1.5f, "EUR", {});
    EXPECT_TRUE(rec->events.empty());
}

TEST_F(AnalyticsTest, RecorderKeepsParameterOrderAndPurchases) {
    auto rec = pa::UseRecorder();
    pa::AppEvents().Init(nullptr);
    Step();
    pa::AppEvents().LogPurchase(0.99f, "USD", {{"b", int64_t{1}}, {"a", std::string("x")}});
    ASSERT_EQ(rec->Of("app_events").size(), 1u);
    const auto& e = rec->events[0];
    EXPECT_EQ(e.name, "fb_mobile_purchase");
    EXPECT_EQ(e.currency, "USD");
    // 0.99f differs from 0.99 by about 1e-8, so an exact comparison could fail.
    EXPECT_NEAR(*e.valueToSum, 0.99, 1e-6);
    ASSERT_EQ(e.params.size(), 2u);
    EXPECT_EQ(e.params[0].first, "b");
    EXPECT_EQ(pa::ParamText(e.params, "b"), "1");
    // The text "params":{ is 10 characters long, so "b" has to be the very first key after the
    // brace. A writer that sorted its keys would put "a" there.
    EXPECT_EQ(pa::OutboxSink::ToJsonLine(e).find("\"b\""),
              pa::OutboxSink::ToJsonLine(e).find("\"params\":{") + 10);
}

TEST_F(AnalyticsTest, SdksAreFreshAfterAProcessReset) {
    pa::AppEvents().Init(nullptr);
    Step();
    ASSERT_TRUE(pa::AppEvents().IsInitialized());
    platform::ResetProcessForTests();
    EXPECT_FALSE(pa::AppEvents().IsInitialized());
}

namespace fs = std::filesystem;

// Binary mode keeps every byte, so the text's size equals the file's size and can be used to set a
// disk limit.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each line of a file, and whether it is a JSON object.
std::vector<std::pair<std::string, bool>> Lines(const fs::path& p) {
    std::vector<std::pair<std::string, bool>> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) {
        // Parsing without exceptions returns a discarded value for bad text, so a test can look at
        // a broken line instead of being ended by it.
        auto j = nlohmann::json::parse(line, nullptr, false);
        out.emplace_back(line, !j.is_discarded() && j.is_object());
    }
    return out;
}

// Time and parameters are fixed, so the same name always gives the same JSON text. Tests rebuild
// an expected line from the name alone, and names of equal length give lines of equal length.
pa::Event Named(const std::string& name) {
    return pa::Event{"attribution", name, {{"af_level", std::string("3")}}, std::nullopt, "", 1};
}

class OutboxTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes running side by side off each other's files.
        path = platform::DataDir() / ("outbox_test_" + std::to_string(getpid()) + ".jsonl");
        fs::remove(path);
        fs::remove(path.string() + ".1");
    }
    void TearDown() override {
        fs::remove(path);
        fs::remove(path.string() + ".1");
        EngineTest::TearDown();
    }
    fs::path path;
};

TEST_F(OutboxTest, ALineCutOffEarlierIsEndedBeforeTheNextEvent) {
    const std::string cut = R"({"sdk":"attribution","event":"LevelCo)";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // sink opens the file. It ends without a line break; if the sink simply appended, "b" would
    // join the cut text and there would be two lines, not three.
    std::ofstream(path, std::ios::binary) << pa::OutboxSink::ToJsonLine(Named("a")) << "\n" << cut;
    pa::OutboxSink sink(path.string());
    sink.Write(Named("b"));
    auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].second);
    EXPECT_EQ(lines[1].first, cut) << "the cut-off text is kept as it was";
    EXPECT_EQ(lines[2].first, pa::OutboxSink::ToJsonLine(Named("b")));
}

// A full disk: each failed write is taken back to whole lines, the first failure of the
// run is logged and the rest are counted, and writing resumes when space comes back.
TEST_F(OutboxTest, FailedWritesLeaveWholeLinesAndAreLoggedOnce) {
    pa::OutboxSink sink(path.string());
    sink.Write(Named("a"));
    const std::string before = ReadText(path);
    platform::ScopedLogCapture log;
    {
        // Room for part of the next line only: the write is cut off mid-line.
        testsupport::FullDisk full(before.size() + 10);
        // Ten bytes of this line fit before the limit. They are taken back, so "c" meets the same
        // ten bytes of room and fails in the same way.
        sink.Write(Named("b"));
        sink.Write(Named("c"));
    }
    EXPECT_EQ(ReadText(path), before);
    ASSERT_EQ(log.Lines().size(), 1u);
    // "File too large" is the system's text for EFBIG, the error a file size limit gives.
    EXPECT_TRUE(log.Contains("cannot write to " + path.string() + " (File too large)"))
        << log.Lines()[0];
    // The limit ended with the block above, so this write succeeds and reports the two lost
    // events, "b" and "c".
    sink.Write(Named("d"));
    EXPECT_TRUE(log.Contains("can be written again; 2 event(s) were lost"));
    auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].second && lines[1].second);
    EXPECT_EQ(lines[1].first, pa::OutboxSink::ToJsonLine(Named("d")));
}

TEST_F(OutboxTest, PastItsCapTheOutboxRotatesToDotOne) {
    // The extra byte is the line break. All ten names have three characters, so every line has
    // this size.
    const size_t lineBytes = pa::OutboxSink::ToJsonLine(Named("e00")).size() + 1;
    // The cap is exactly four lines, and filling it exactly does not rotate. The fifth and ninth
    // writes would pass it, so each of those moves the full file to .1 first.
    pa::OutboxSink sink(path.string(), lineBytes * 4);
    for (int i = 0; i < 10; ++i) sink.Write(Named("e0" + std::to_string(i)));
    // Four lines a file: e00-e03 rotated out and replaced by e04-e07, e08-e09 in the outbox.
    auto current = Lines(path);
    auto older = Lines(path.string() + ".1");
    ASSERT_EQ(current.size(), 2u);
    ASSERT_EQ(older.size(), 4u);
    EXPECT_EQ(older.front().first, pa::OutboxSink::ToJsonLine(Named("e04")));
    EXPECT_EQ(older.back().first, pa::OutboxSink::ToJsonLine(Named("e07")));
    EXPECT_EQ(current.back().first, pa::OutboxSink::ToJsonLine(Named("e09")));
    EXPECT_LE(fs::file_size(path), lineBytes * 4);
}

}  // namespace

// Names and texts that are not UTF-8 (once an uncaught exception out of the writer), or
// hold line breaks and quotes, still make one JSON object per line; UTF-8 text is kept.
TEST_F(OutboxTest, AnyTextIsWrittenAsOneValidJsonObjectPerLine) {
    pa::OutboxSink sink(path.string());
    // 0xff never occurs in UTF-8, and 0xc3 needs a continuation byte that "(" is not. Each becomes
    // one replacement character and the "(" survives.
    const std::string bad = "lvl\xff\xc3(";
    pa::Event e{"attribution", bad, {{"k\n\"", std::string("a\r\nb\x01")}, {bad, bad}},
                std::nullopt, "", 7};
    pa::Event utf8{"attribution", "caf\xc3\xa9 \xf0\x9f\x91\xa0", {}, 2.5, "EUR", 8};
    sink.Write(e);
    sink.Write(utf8);
    auto lines = Lines(path);
    // Lines splits at line breaks, so a count of two shows that the breaks inside the key and
    // value were escaped.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].second) << lines[0].first;
    EXPECT_TRUE(lines[1].second) << lines[1].first;
    auto j = nlohmann::json::parse(lines[0].first);
    EXPECT_EQ(j["params"]["k\n\""], "a\r\nb\x01");
    EXPECT_EQ(j["event"], "lvl\xef\xbf\xbd\xef\xbf\xbd(") << "bad bytes become U+FFFD";
    EXPECT_EQ(nlohmann::json::parse(lines[1].first)["event"], utf8.name);
}
