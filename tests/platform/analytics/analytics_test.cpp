#include "platform/analytics/analytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/paths.h"
#include "support/engine_fixture.h"

namespace {

namespace pa = platform::analytics;

class AnalyticsTest : public testsupport::EngineTest {};

std::vector<nlohmann::json> OutboxLines() {
    std::vector<nlohmann::json> out;
    std::ifstream in(platform::DataDir() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST_F(AnalyticsTest, AppEventsInitialiseOneFrameLaterAndDropUntilThen) {
    std::filesystem::remove(platform::DataDir() / "analytics.jsonl");
    auto& sdk = pa::AppEvents();
    int completions = 0;
    sdk.Init([&] { ++completions; });
    EXPECT_FALSE(sdk.IsInitialized());
    sdk.LogAppEvent("early", std::nullopt, {{"k", std::string("v")}});
    Step();
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(completions, 1);
    sdk.LogAppEvent("late", 2.5f, {{"k", std::string("v")}, {"n", int64_t{3}}});
    pa::Attribution().SendEvent("af_level_achieved", {{"af_level", "3"}});

    auto lines = OutboxLines();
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
    EXPECT_NEAR(*e.valueToSum, 0.99, 1e-6);
    ASSERT_EQ(e.params.size(), 2u);
    EXPECT_EQ(e.params[0].first, "b");
    EXPECT_EQ(pa::ParamText(e.params, "b"), "1");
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

}  // namespace
