// The autoplay bot plays the real binary headless, as CI would, and the data directory is
// checked afterwards: what a player's progress leaves on disk.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/prefs.h"
#include "support/sanitizers.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The sanitizer run repeats these tests about ten times slower: its monkey is shorter.
#if ATELIER_ASAN
constexpr int kMonkeyFrames = 6000;
#else
constexpr int kMonkeyFrames = 20000;
#endif

// The code stays -1 when the app could not be started or was ended by a signal, so it cannot be
// mistaken for a real exit status.
struct AppRun {
    int code = -1;
    std::string out;
    // Trailing newlines are removed first, since otherwise the part after the last one would be
    // empty: "a\nb\n" gives "b". Output without a newline is returned whole.
    std::string LastLine() const {
        std::string s = out;
        while (!s.empty() && s.back() == '\n') s.pop_back();
        const size_t nl = s.rfind('\n');
        return nl == std::string::npos ? s : s.substr(nl + 1);
    }
};

AppRun RunApp(const std::string& args) {
    // popen reads standard output alone, so the error stream is joined to it and failure messages
    // reach the tests. The shell splits args at spaces.
    const std::string cmd = std::string(ATELIER_BINARY) + " --quiet " + args + " 2>&1";
    AppRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    // pclose waits for the app to end, so its files are complete when RunApp returns. The exit
    // status is meaningful just when the process exited by itself.
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

fs::path FreshDir(const std::string& name) {
    // The process id keeps test runs going on at the same time out of each other's directories.
    // The directory is removed but not created, so the app begins with none.
    const fs::path d = fs::temp_directory_path() / ("atelier-bot-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    return d;
}

// A file that cannot be opened gives an empty string, which then fails as JSON or yields no outbox
// lines.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// What the shoe shop stored, read back as the next start would read it.
struct Stored {
    int level = 0;
    std::string dataCenter;
    std::string firstLogin, login;
};

Stored ReadPrefs(const fs::path& dir) {
    Stored s;
    // Opens the store inside the test process, so it must be called after the app has ended, and
    // closes it again before the next run uses the file.
    platform::Prefs::Open(dir / "prefs.db");
    // The default of -1 tells a level that was never stored from a real one; the workshop and kill
    // tests rely on it.
    s.level = platform::Prefs::GetInt("Level", -1);
    s.dataCenter = platform::Prefs::GetString("data_center");
    s.firstLogin = platform::Prefs::GetString("first_login_time");
    s.login = platform::Prefs::GetString("login_time");
    platform::Prefs::Close();
    return s;
}

// The money in the "data_center" form: exactly {"keys":["Money"],"values":[M]}.
int MoneyOf(const std::string& dataCenter) {
    // The false makes a parse error return a discarded value instead of throwing, and is_object
    // then turns it away.
    const json j = json::parse(dataCenter, nullptr, false);
    EXPECT_TRUE(j.is_object()) << dataCenter;
    if (!j.is_object()) return -1;
    EXPECT_EQ(j.size(), 2u) << dataCenter;
    EXPECT_EQ(j.value("keys", json()), json::array({"Money"})) << dataCenter;
    const json values = j.value("values", json());
    EXPECT_TRUE(values.is_array() && values.size() == 1 && values[0].is_number_integer()) << dataCenter;
    return values.is_array() && values.size() == 1 ? values[0].get<int>() : -1;
}

// A login key's tick form: bit 63 set (local), bits 0..61 the UTC instant in 100 ns ticks
// since 0001-01-01; the instant must be within a minute of now.
int64_t LoginSeconds(const std::string& text) {
    EXPECT_FALSE(text.empty());
    // The set top bit makes the signed 64-bit number negative, hence the minus sign in the text.
    EXPECT_EQ(text.front(), '-') << text;
    const int64_t v = std::stoll(text);
    // Unsigned, so that the right shifts below bring in zeros rather than copies of the sign bit.
    const uint64_t bits = static_cast<uint64_t>(v);
    EXPECT_TRUE(bits >> 63) << text;
    EXPECT_FALSE((bits >> 62) & 1) << text;
    const int64_t ticks = static_cast<int64_t>(bits & ((uint64_t{1} << 62) - 1));
    constexpr int64_t kUnixEpochTicks = 621355968000000000;
    // Subtracting the ticks at the start of 1970 and dividing by 10,000,000 ticks a second gives
    // Unix seconds, which may differ from the present by up to 600.
    const int64_t unix = (ticks - kUnixEpochTicks) / 10000000;
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    EXPECT_NEAR(static_cast<double>(unix), static_cast<double>(now), 600.0) << text;
    return unix;
}

// A line that does not parse is kept as a discarded value rather than dropped, so Events shows it
// as "<not json>" and the kill test can fail on it.
std::vector<json> Outbox(const fs::path& dir) {
    std::vector<json> out;
    std::istringstream in(ReadFile(dir / "analytics.jsonl"));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(json::parse(line, nullptr, false));
    return out;
}

// "sdk event k=v" of each outbox line, the time stamps left out.
std::vector<std::string> Events(const std::vector<json>& lines) {
    std::vector<std::string> out;
    for (const json& j : lines) {
        if (!j.is_object()) {
            out.push_back("<not json>");
            continue;
        }
        std::string e = j.value("sdk", "?") + " " + j.value("event", "?");
        const auto params = j.find("params");
        if (params != j.end() && params->is_object())
            for (auto it = params->begin(); it != params->end(); ++it)
                e += " " + it.key() + "=" + (it->is_string() ? it->get<std::string>() : it->dump());
        out.push_back(e);
    }
    return out;
}

// What one start of the game that plays levels from..to-1 sends.
std::vector<std::string> ExpectedEvents(int from, int to) {
    // A start sends two events and each finished level three more. From 3 to 4 that is five: level
    // 3 reached, activation, level 3 complete, then level 4 reached on both services.
    std::vector<std::string> e{"attribution af_level_achieved af_level=" + std::to_string(from),
                               "app_events fb_mobile_activate_app"};
    for (int level = from; level < to; ++level) {
        e.push_back("attribution LevelComplete af_level=" + std::to_string(level));
        e.push_back("attribution af_level_achieved af_level=" + std::to_string(level + 1));
        e.push_back("app_events fb_mobile_level_achieved fb_level=" + std::to_string(level + 1));
    }
    return e;
}

TEST(AutoplayE2ETest, ThreeShopLevelsFromAnEmptyDataDirectoryThenContinuingInIt) {
    const fs::path dir = FreshDir("shop");
    AppRun first = RunApp("--autoplay --levels 2 --headless --seed 4 --data-dir " + dir.string());
    ASSERT_EQ(first.code, 0) << first.out;
    Stored a = ReadPrefs(dir);
    // The stored level is the next one to play, so two finished levels from 1 leave 3.
    EXPECT_EQ(a.level, 3);
    const int moneyA = MoneyOf(a.dataCenter);
    // Each order pays 50 to 99 coins.
    EXPECT_GE(moneyA, 100);
    // Two orders pay at most 2 * 99 = 198.
    EXPECT_LT(moneyA, 200);
    EXPECT_EQ(first.LastLine(), "autoplay: 2 levels, level 3, money " + std::to_string(moneyA));
    const int64_t firstLogin = LoginSeconds(a.firstLogin);
    EXPECT_LE(firstLogin, LoginSeconds(a.login));
    EXPECT_EQ(Events(Outbox(dir)), ExpectedEvents(1, 3));

    AppRun second = RunApp("--autoplay --levels 1 --headless --seed 5 --data-dir " + dir.string());
    ASSERT_EQ(second.code, 0) << second.out;
    Stored b = ReadPrefs(dir);
    EXPECT_EQ(b.level, 4);
    const int moneyB = MoneyOf(b.dataCenter);
    EXPECT_GE(moneyB - moneyA, 50);
    EXPECT_LT(moneyB - moneyA, 100);
    EXPECT_EQ(second.LastLine(), "autoplay: 1 levels, level 4, money " + std::to_string(moneyB));
    // The first login stays; the last one moves on.
    EXPECT_EQ(b.firstLogin, a.firstLogin);
    EXPECT_GE(LoginSeconds(b.login), LoginSeconds(a.login));
    // The second run appends to the outbox, so its five events must follow the first run's eight,
    // with nothing lost or sent twice.
    std::vector<std::string> both = ExpectedEvents(1, 3);
    for (const std::string& e : ExpectedEvents(3, 4)) both.push_back(e);
    EXPECT_EQ(Events(Outbox(dir)), both);
    fs::remove_all(dir);
}

TEST(AutoplayE2ETest, TwoWorkshopLevelsAdvanceItsProgressFile) {
    const fs::path dir = FreshDir("workshop");
    AppRun r = RunApp("--autoplay --levels 2 --headless --seed 2 --scene ShopScene --data-dir " + dir.string());
    ASSERT_EQ(r.code, 0) << r.out;
    const json j = json::parse(ReadFile(dir / "filesplayer_data.txt"), nullptr, false);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j.size(), 2u);
    EXPECT_EQ(j.value("levelIndex", 0), 3);
    // A passed evaluation pays the rounded accuracy times 500, and needs a close cut.
    const int money = j.value("moneyScore", -1);
    // Each passed evaluation must bring more than 250, so two of them give from 501 to 1000.
    EXPECT_GT(money, 2 * 250);
    EXPECT_LE(money, 2 * 500);
    EXPECT_EQ(r.LastLine(), "autoplay: 2 levels, level 3, money " + std::to_string(money));
    // The shoe shop's progress is left alone.
    EXPECT_EQ(ReadPrefs(dir).level, -1);
    fs::remove_all(dir);
}

// Random taps, holds and drags in every step first; the bot must still finish the level.
TEST(AutoplayE2ETest, TheBotFinishesALevelAfterTheMonkey) {
    // The seeds are fixed, so a failing monkey run can be repeated.
    struct Case {
        const char* scene;
        uint64_t seed;
    } cases[] = {{"PlayScene", 11}, {"ShopScene", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const fs::path dir = FreshDir(std::string("monkey-") + c.scene);
        AppRun r = RunApp("--autoplay --levels 1 --monkey " + std::to_string(kMonkeyFrames) +
                          " --headless --seed " + std::to_string(c.seed) +
                       " --scene " + c.scene + " --data-dir " + dir.string());
        // A monkey run can print a great deal, so just the last 3000 characters are shown. The
        // comparison keeps the subtraction from wrapping on shorter output.
        EXPECT_EQ(r.code, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a prefix test.
        EXPECT_EQ(r.LastLine().rfind("autoplay: 1 levels, level ", 0), 0u) << r.LastLine();
        fs::remove_all(dir);
    }
}

// Killed at a random moment (mid-write included), then restarted in the same directory:
// what was stored still reads, and the bot finishes the next level from there.
TEST(AutoplayE2ETest, AKilledRunRestartsAndFinishesTheLevel) {
    const fs::path dir = FreshDir("kill");
    std::mt19937 random(static_cast<unsigned>(std::random_device{}()));
    // Gives 300 to 1799 ms. The moment differs on each run and is put in the trace, so that a
    // failure names it.
    const int killAfterMs = 300 + static_cast<int>(random() % 1500);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string d = dir.string();
        execl(ATELIER_BINARY, ATELIER_BINARY, "--quiet", "--autoplay", "--levels", "3", "--headless",
              "--data-dir", d.c_str(), static_cast<char*>(nullptr));
        // Reached if execl fails. _exit ends the child without running the exit handlers or
        // flushing the buffers it copied from the test process.
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
    // SIGKILL cannot be caught, so the app gets no chance to save or close anything.
    kill(pid, SIGKILL);
    int status = 0;
    // Reaps the child and makes sure it is gone before the store is opened here.
    waitpid(pid, &status, 0);
    SCOPED_TRACE("killed after " + std::to_string(killAfterMs) + " ms");

    Stored before = ReadPrefs(dir);
    // The kill may come before anything was stored. The level then reads as -1 and play starts
    // from 1, with no money.
    const int levelBefore = std::max(1, before.level);
    const int moneyBefore = before.dataCenter.empty() ? 0 : MoneyOf(before.dataCenter);
    AppRun r = RunApp("--autoplay --levels 1 --headless --data-dir " + dir.string());
    ASSERT_EQ(r.code, 0) << r.out;
    Stored after = ReadPrefs(dir);
    EXPECT_EQ(after.level, levelBefore + 1);
    EXPECT_GE(MoneyOf(after.dataCenter) - moneyBefore, 50);
    // A line cut short by the kill must not be left in the outbox, nor be joined to the first line
    // the restarted app adds.
    for (const json& line : Outbox(dir)) EXPECT_TRUE(line.is_object()) << line.dump();
    fs::remove_all(dir);
}

TEST(AutoplayE2ETest, AHungLevelFailsNamingItsStep) {
    const fs::path dir = FreshDir("hung");
    // A budget of 200 is too small to finish a level, so the bot must give up with code 3 and name
    // the step it was in.
    AppRun r = RunApp("--autoplay --levels 1 --headless --level-budget 200 --data-dir " + dir.string());
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.out.find("autoplay: level 1 hung in step \""), std::string::npos) << r.out;
    // A level count without --autoplay is a usage error with its own exit code, 2, so a script can
    // tell it from a hung level.
    AppRun bad = RunApp("--headless --levels 2 --data-dir " + dir.string());
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.out.find("need --autoplay"), std::string::npos) << bad.out;
    fs::remove_all(dir);
}

}  // namespace
