// Which UI runs join into one draw: same texture in a row, or further back when nothing of
// another texture in between overlaps; an overlap keeps the order it was built in.
#include "platform/render/ui_batch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform;
using namespace platform::gldev;

UIRun At(uint32_t texture, float x, float y, float size = 10) {
    return {texture, {{x, y}, {x + size, y + size}}, 0, 6};
}

// Each draw as its texture and the runs it took.
std::vector<std::pair<uint32_t, std::vector<uint32_t>>> Grouped(const std::vector<UIRun>& runs,
                                                                size_t lookBack = 64) {
    std::vector<UIDraw> draws;
    GroupUIRuns(runs, draws, lookBack);
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> out;
    for (const UIDraw& d : draws) out.emplace_back(d.texture, d.runs);
    return out;
}

TEST(UIBatchTest, RunsJoinAsFarAsOverlapsAllow) {
    using Draws = std::vector<std::pair<uint32_t, std::vector<uint32_t>>>;
    struct Case {
        const char* what;
        std::vector<UIRun> runs;
        Draws want;
    };
    const Case cases[] = {
        {"one texture in a row: one draw",
         {At(1, 0, 0), At(1, 50, 0), At(1, 0, 0)},
         {{1, {0, 1, 2}}}},
        {"icons and labels side by side: one draw of each",
         {At(1, 0, 0), At(2, 0, 20), At(1, 50, 0), At(2, 50, 20)},
         {{1, {0, 2}}, {2, {1, 3}}}},
        {"a label over a panel, a panel over the label: three draws in order",
         {At(1, 0, 0), At(2, 2, 2), At(1, 4, 4)},
         {{1, {0}}, {2, {1}}, {1, {2}}}},
        {"touching counts as overlapping",
         {At(1, 0, 0), At(2, 10, 0), At(1, 20, 0)},
         {{1, {0}}, {2, {1}}, {1, {2}}}},
        {"a run passes draws it does not overlap, and stops at the first that does",
         {At(1, 0, 0), At(2, 100, 0), At(3, 40, 0), At(1, 45, 5)},
         {{1, {0}}, {2, {1}}, {3, {2}}, {1, {3}}}},
        {"a draw's later runs count: the label overlaps the panel that joined the draw",
         {At(2, 100, 0), At(1, 0, 0), At(1, 200, 0), At(2, 205, 0)},
         {{2, {0}}, {1, {1, 2}}, {2, {3}}}},
        {"empty runs draw nothing",
         {At(1, 0, 0), {2, {{0, 0}, {5, 5}}, 0, 0}, At(1, 0, 0)},
         {{1, {0, 2}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Grouped(c.runs), c.want) << c.what;
}

TEST(UIBatchTest, LookBackBoundsTheSearch) {
    // Texture 1, then three other textures apart from everything, then texture 1 again.
    std::vector<UIRun> runs = {At(1, 0, 0), At(2, 100, 0), At(3, 200, 0), At(4, 300, 0),
                               At(1, 0, 100)};
    EXPECT_EQ(Grouped(runs).size(), 4u);
    EXPECT_EQ(Grouped(runs, 2).size(), 5u);
}

}  // namespace
