// Kills during real play: the game runs on autoplay and is SIGKILLed at random moments,
// again and again in one data directory, in both modes. After every kill:
//  - the next start loads cleanly (no store or file damaged, moved aside or misread);
//  - the stored level and money never go backwards from what the runs before committed;
//  - the workshop's progress file is valid JSON, empty (no progress yet) or absent;
//  - the analytics outbox is one JSON object per line.
// ATELIER_CRASH_KILLS sets the kills per mode (CI: a few; 50 for the full run),
// ATELIER_CRASH_SEED the random moments (printed, so a failure can be replayed).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/transform_dictionary.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    return std::atoi(v);
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// What one mode keeps on disk, read the way the next start reads it.
struct Stored {
    int level = 0;
    int money = 0;
};

// Lines of a run's log that mean a damaged or misread store or file.
const char* const kDamage[] = {"damaged", "moved aside", "kept as", "corrupt",
                               "could not be fully read", "is not a JSON object",
                               "not a 32-bit integer", "malformed"};

class CrashTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "atelier-crash-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        data = dir / "data";
        fs::create_directories(data);
    }
    void TearDown() override {
        if (!dir.empty() && !HasFailure()) fs::remove_all(dir);
    }

    bool Workshop() const { return std::string(GetParam()) == "ShopScene"; }

    // Starts the game; its output goes to log.
    pid_t Start(const fs::path& log) {
        const std::string bin = ATELIER_BINARY, d = data.string(), scene = GetParam();
        std::vector<std::string> args{bin, "--autoplay", "--levels", "1000", "--headless",
                                      "--data-dir", d};
        if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
        pid_t pid = fork();
        if (pid == 0) {
            FILE* out = std::freopen(log.c_str(), "w", stdout);
            if (out) dup2(fileno(stdout), STDERR_FILENO);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(bin.c_str(), argv.data());
            _exit(127);
        }
        return pid;
    }

    Stored Read() {
        Stored s;
        if (Workshop()) {
            const fs::path file = data / "filesplayer_data.txt";
            if (!fs::exists(file)) return s;
            const std::string text = ReadAll(file);
            if (text.find_first_not_of(" \t\r\n") == std::string::npos) return s;
            const auto j = nlohmann::json::parse(text, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << "the progress file is not JSON: " << text;
            if (j.is_discarded() || !j.is_object()) return s;
            s.level = j.value("levelIndex", 0);
            s.money = j.value("moneyScore", 0);
            return s;
        }
        platform::ScopedLogCapture log;
        EXPECT_TRUE(platform::Prefs::Open(data / "prefs.db"));
        s.level = platform::Prefs::GetInt("Level", 0);
        const std::string dc = platform::Prefs::GetString("data_center", "");
        if (!dc.empty()) {
            bool damaged = false;
            auto read = game::TransformDictionary::FromJson(dc, &damaged);
            EXPECT_TRUE(read && !damaged) << "data_center: " << dc;
            if (read)
                if (const int32_t* money = read->ToDictionary().Find("Money")) s.money = *money;
        }
        platform::Prefs::Close();
        for (const char* d : kDamage)
            for (const auto& line : log.Lines())
                EXPECT_EQ(line.find(d), std::string::npos) << "reading the store: " << line;
        return s;
    }

    void CheckOutbox() {
        std::ifstream in(data / "analytics.jsonl", std::ios::binary);
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            const auto j = nlohmann::json::parse(line, nullptr, false);
            EXPECT_TRUE(!j.is_discarded() && j.is_object())
                << "analytics.jsonl line " << n << " is not one JSON object: " << line;
        }
    }

    void CheckNoAsideFiles() {
        for (const auto& e : fs::recursive_directory_iterator(data))
            EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos)
                << "a file was kept aside as damaged: " << e.path();
    }

    fs::path dir, data;
};

TEST_P(CrashTest, KillsAtRandomMomentsLoseNothingCommitted) {
    const int kills = EnvInt("ATELIER_CRASH_KILLS", 6);
    const unsigned seed = static_cast<unsigned>(
        EnvInt("ATELIER_CRASH_SEED", static_cast<int>(std::random_device{}() & INT_MAX)));
    // Kills land anywhere from the start-up to a few levels in (a shoe takes about 1.5 s
    // headless, a workshop level a fifth of that); short ones hit the loading.
    const int maxMs = EnvInt("ATELIER_CRASH_MAX_MS", Workshop() ? 3000 : 6000);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> moment(20, maxMs);
    std::printf("crash test: %d kills, seed %u (ATELIER_CRASH_SEED)\n", kills, seed);
    std::fflush(stdout);  // not into the children's copies of the buffer
    Stored last;
    for (int i = 0; i < kills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i + 1) + ", seed " + std::to_string(seed));
        const fs::path log = dir / ("run" + std::to_string(i) + ".log");
        const pid_t pid = Start(log);
        ASSERT_GT(pid, 0);
        const int ms = moment(rng);
        int status = 0;
        bool ended = false;
        for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
             std::chrono::steady_clock::now() < until;) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << ReadAll(log);
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "the game ended by itself, not cleanly:\n" << ReadAll(log);
        }
        const std::string out = ReadAll(log);
        for (const char* d : kDamage)
            EXPECT_EQ(out.find(d), std::string::npos)
                << "start " << i + 1 << " after " << ms << " ms logged \"" << d << "\":\n" << out;
        CheckNoAsideFiles();
        CheckOutbox();
        const Stored now = Read();
        EXPECT_GE(now.money, last.money) << "money went back after a kill at " << ms << " ms";
        // The workshop plays level 1 again after its last level (10), so its level may go
        // down, but only together with a gain in money: level and money are one record,
        // written whole, so a lost save would take the money back too.
        if (Workshop()) {
            EXPECT_TRUE(now.level == 0 || (now.level >= 1 && now.level <= 11)) << now.level;
            if (now.level < last.level) {
                EXPECT_TRUE(now.money > last.money || last.level > 10)
                    << "the level went back from " << last.level << " to " << now.level
                    << " with no money earned, after a kill at " << ms << " ms";
            }
        } else {
            EXPECT_GE(now.level, last.level) << "the level went back after a kill at " << ms
                                             << " ms";
        }
        last = now;
        if (HasFailure()) break;
    }
    std::printf("crash test: stored level %d, money %d after %d kills\n", last.level, last.money,
                kills);
}

INSTANTIATE_TEST_SUITE_P(BothModes, CrashTest, ::testing::Values("", "ShopScene"),
                         [](const auto& info) {
                             return std::string(info.param).empty() ? "Shoes" : "Workshop";
                         });

}  // namespace
