// Long runs of the autoplay bot: many levels of each mode in one process, which must end
// cleanly (no sanitizer report, no leak) and whose peak memory must stop growing once
// the levels repeat. Label "soak"; run with `scripts/test.sh -L soak` (under the
// sanitizers: ATELIER_PRESET=asan ATELIER_TARGET=tests_soak scripts/test.sh -L soak).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Output {
    int code = -1;
    std::string text;
};

Output RunApp(const std::string& args) {
    const std::string cmd = std::string(ATELIER_BINARY) + " " + args + " 2>&1";
    Output r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.text.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Peak memory (KiB) after each finished level, from the bot's log lines.
std::map<int, long> PeakAfterLevel(const std::string& log) {
    std::map<int, long> out;
    const std::regex line(R"(autoplay: level (\d+) of \d+ done at frame \d+, peak memory (\d+) KiB)");
    std::istringstream in(log);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (std::regex_search(l, m, line)) out[std::stoi(m[1])] = std::stol(m[2]);
    }
    return out;
}

void Soak(const std::string& sceneArgs, int levels, const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("atelier-soak-" + std::string(name) + "-" +
                                                      std::to_string(getpid()));
    fs::remove_all(dir);
    Output r = RunApp("--autoplay --headless --levels " + std::to_string(levels) + " --seed 9 " +
                      sceneArgs + " --data-dir " + dir.string());
    const std::string tail = r.text.substr(r.text.size() > 4000 ? r.text.size() - 4000 : 0);
    EXPECT_EQ(r.code, 0) << tail;
    for (const char* report : {"runtime error:", "AddressSanitizer", "LeakSanitizer"})
        EXPECT_EQ(r.text.find(report), std::string::npos) << report << "\n" << tail;
    const auto peaks = PeakAfterLevel(r.text);
    ASSERT_TRUE(peaks.count(10) && peaks.count(levels)) << tail;
    EXPECT_LE(peaks.at(levels) - peaks.at(10), 5 * 1024)
        << "peak memory after level 10: " << peaks.at(10) << " KiB, after level " << levels << ": "
        << peaks.at(levels) << " KiB";
    fs::remove_all(dir);
}

TEST(AutoplaySoakTest, AHundredShopLevelsInOneRun) { Soak("", 100, "shop"); }

TEST(AutoplaySoakTest, ThirtyWorkshopLevelsInOneRun) { Soak("--scene ShopScene", 30, "workshop"); }

}  // namespace
