/*
 * Drives a run frame by frame: an optional stretch of random touches, then a player that plays
 * levels until enough are done or one hangs. BeforeFrame is the single entry for each step; it
 * hands the frame to the monkey or the player, then checks progress, the frame budgets and picture
 * requests in that order. Finishing and failing are both final, and later calls change nothing but
 * the frame count. A picture's path waits in pendingShot until TakeShot collects it.
 */
#include "bot/autoplay.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bot/main_game_player.h"
#include "bot/workshop_player.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/prefs/prefs.h"

namespace bot {
namespace {

// The process's peak resident memory in KiB, where the system tells it (-1 elsewhere).
long PeakMemoryKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    // "VmHWM:" is six characters, so the number is read from offset 6; strtol skips the blanks and
    // stops at the unit. Without the file the loop ends at once and -1 is returned.
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

}  // namespace

// The seed is read from options, not from o, which has been moved from by then; options is
// declared before random and so is ready.
Autoplay::Autoplay(AutoplayOptions o)
    : options(std::move(o)), random(options.seed * 0x9E3779B97F4A7C15ull + 7) {
    monkeyLeft = options.monkeyFrames;
    // With monkey frames to come, the player is created only at the takeover, and until then
    // player is null.
    if (monkeyLeft <= 0) {
        if (options.workshop)
            player = std::make_unique<WorkshopPlayer>(options.seed);
        else
            player = std::make_unique<MainGamePlayer>(options.seed);
    }
    if (!options.shotsDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.shotsDir, ec);
    }
}

Autoplay::~Autoplay() = default;

// Null while the monkey runs, which counts as no levels.
int Autoplay::LevelsDone() const { return player ? player->LevelsDone() : 0; }

std::filesystem::path Autoplay::TakeShot() {
    std::filesystem::path p;
    // Swapping with an empty path clears the request, so each picture is handed out once.
    p.swap(pendingShot);
    return p;
}

// Random taps, holds and drags anywhere, at random moments.
void Autoplay::Monkey() {
    const platform::Vec2 s = platform::Engine::Get().ScreenSize();
    auto anywhere = [&] {
        std::uniform_real_distribution<float> u(0.f, 1.f);
        // One after the other: the order of a call's arguments differs between compilers,
        // and a seed must give the same taps in every build.
        const float x = u(random) * s.x;
        const float y = u(random) * s.y;
        return platform::Vec2(x, y);
    };
    // A running gesture uses up the frame; a new one is drawn only on the frame after gestureLeft
    // reaches 0.
    if (gestureLeft > 0) {
        --gestureLeft;
        if (gestureKind == 2 && monkeyFinger.Down()) {
            platform::Vec2 p = monkeyFinger.At() + platform::Vec2(driftX, driftY);
            // Keeps a drag at least one pixel inside the screen.
            p = glm::clamp(p, platform::Vec2(1), s - platform::Vec2(1));
            monkeyFinger.MoveTo(p);
        }
        if (gestureLeft == 0) monkeyFinger.Lift();
        return;
    }
    gestureKind = static_cast<int>(random() % 4);  // 0 rest, 1 tap or hold, 2 drag, 3 quick tap
    switch (gestureKind) {
        case 0:
            gestureLeft = static_cast<int>(random() % 60);
            break;
        case 1:
            monkeyFinger.Press(anywhere());
            gestureLeft = 1 + static_cast<int>(random() % 90);
            break;
        case 2: {
            monkeyFinger.Press(anywhere());
            // Drift per frame is up to 2% of the screen each way: at most 14.4 pixels across on a
            // width of 720.
            std::uniform_real_distribution<float> v(-0.02f, 0.02f);
            driftX = v(random) * s.x;
            driftY = v(random) * s.y;
            gestureLeft = 5 + static_cast<int>(random() % 80);
            break;
        }
        default:
            monkeyFinger.Press(anywhere());
            gestureLeft = 1;
            break;
    }
}

void Autoplay::BeforeFrame() {
    ++frame;
    if (finished || Failed()) return;
    if (monkeyLeft > 0) {
        Monkey();
        if (--monkeyLeft == 0) {
            // The monkey may stop in the middle of a gesture; its finger is lifted so that no
            // touch stays down under the player.
            monkeyFinger.Reset();
            platform::Log("autoplay: the monkey is done after " + std::to_string(options.monkeyFrames) +
                          " frames; the bot takes over");
            if (options.workshop)
                player = std::make_unique<WorkshopPlayer>(options.seed);
            else
                player = std::make_unique<MainGamePlayer>(options.seed);
            // Both budgets start at the takeover, so monkey frames are not charged to the first
            // level.
            levelStartFrame = stepStartFrame = frame;
        }
        return;
    }

    player->Frame();
    const int levels = player->LevelsDone();
    if (levels != lastLevels) {
        lastLevels = levels;
        levelStartFrame = frame;
        std::string line = "autoplay: level " + std::to_string(levels) + " of " +
                           std::to_string(options.levels) + " done at frame " + std::to_string(frame);
        if (long peak = PeakMemoryKiB(); peak >= 0) line += ", peak memory " + std::to_string(peak) + " KiB";
        platform::Log(line);
    }
    // Tested before the budgets, so a run that has just played its last level cannot be reported
    // as hung.
    if (levels >= options.levels) {
        finished = true;
        return;
    }
    const std::string step = player->Step();
    // Only a changed step name restarts the step's clock; a new level alone does not.
    if (step != lastStep) {
        lastStep = step;
        stepStartFrame = frame;
    }
    // With the default budgets, a step entered at frame 100 fails at frame 15101, the first more
    // than 15000 frames later, unless the level's budget runs out first.
    if (frame - stepStartFrame > options.stepFrameBudget || frame - levelStartFrame > options.levelFrameBudget) {
        problem = "level " + std::to_string(levels + 1) + " hung in step \"" + step + "\" after " +
                  std::to_string(frame - levelStartFrame) + " frames";
        return;
    }
    if (std::string shot = player->TakeShot(); !shot.empty() && !options.shotsDir.empty()) {
        char name[96];
        // The running number keeps the files in playing order: a first shot "start" becomes
        // "01-start.png".
        std::snprintf(name, sizeof name, "%02d-%s.png", ++shotCount, shot.c_str());
        pendingShot = options.shotsDir / name;
    }
}

std::string StoredProgress(bool workshop) {
    int level = 0, money = 0;
    if (workshop) {
        std::ifstream in(platform::DataDir() / "filesplayer_data.txt", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // With exceptions turned off, bad or missing text gives a value that is not an object, and
        // level and money stay 0.
        auto j = nlohmann::json::parse(ss.str(), nullptr, false);
        if (j.is_object()) {
            level = j.value("levelIndex", 0);
            money = j.value("moneyScore", 0);
        }
    } else {
        level = platform::Prefs::GetInt("Level", 0);
        auto j = nlohmann::json::parse(platform::Prefs::GetString("data_center"), nullptr, false);
        if (j.is_object() && j["keys"].is_array() && j["values"].is_array()) {
            const auto& keys = j["keys"];
            const auto& values = j["values"];
            // Keys and values are parallel lists, paired by index up to the shorter one: keys
            // ["A", "Money"] with values [3, 250] give money 250.
            for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
                if (keys[i] == "Money" && values[i].is_number_integer()) money = values[i].get<int>();
        }
    }
    return "level " + std::to_string(level) + ", money " + std::to_string(money);
}

}  // namespace bot
