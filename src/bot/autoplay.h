#pragma once
// The autoplay bot: plays whole levels of the shoe shop or of the lathe workshop through
// injected touches only, reading nothing but what the screen shows. Optionally a monkey
// first taps, holds and drags at random; then the bot takes over and must still finish.
// It is the game's end-to-end test, soak driver and screenshot tour.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "bot/finger.h"
#include "bot/player.h"

namespace bot {

struct AutoplayOptions {
    int levels = 1;
    uint64_t seed = 1;
    bool workshop = false;         // the lathe workshop instead of the shoe shop
    int monkeyFrames = 0;          // random input before the bot plays
    std::filesystem::path shotsDir;  // a picture at every step, when set
    // A level that takes longer than this, or a step that does, has hung.
    int levelFrameBudget = 40000;
    int stepFrameBudget = 15000;
};

class Autoplay {
public:
    explicit Autoplay(AutoplayOptions options);
    ~Autoplay();

    // Call once before every engine step: looks at the screen, injects this frame's input.
    void BeforeFrame();
    bool Finished() const { return finished; }
    bool Failed() const { return !problem.empty(); }
    const std::string& Problem() const { return problem; }
    int LevelsDone() const;
    // The file to write this frame's picture to (with --shots), or empty.
    std::filesystem::path TakeShot();

private:
    void Monkey();

    AutoplayOptions options;
    std::unique_ptr<Player> player;
    std::mt19937_64 random;
    Finger monkeyFinger;
    int frame = 0;
    int monkeyLeft = 0;
    int gestureLeft = 0, gestureKind = 0;
    float driftX = 0, driftY = 0;
    int levelStartFrame = 0, stepStartFrame = 0, lastLevels = 0;
    std::string lastStep;
    bool finished = false;
    std::string problem;
    std::filesystem::path pendingShot;
    int shotCount = 0;
};

// "level L, money M" as stored in the data directory for the mode: the preferences'
// "Level" and "data_center" money, or the workshop's progress file.
std::string StoredProgress(bool workshop);

}  // namespace bot
