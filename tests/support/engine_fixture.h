#pragma once
// Fresh process state per test, a fixed 1/60 s frame and step helpers.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/process.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetProcessForTests();
        platform::Engine::Get().SetFixedFrameTime(1.f / 60.f);
    }
    void TearDown() override { platform::ResetProcessForTests(); }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) platform::Engine::Get().Step();
    }
    // Steps until cond() holds or maxFrames pass; returns whether it held.
    template <class F>
    static bool StepUntil(F cond, int maxFrames = 6000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (cond()) return true;
            platform::Engine::Get().Step();
        }
        return cond();
    }
};

}  // namespace testsupport
