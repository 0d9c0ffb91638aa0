// Runs the real binary the way a player or CI would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/prefs/prefs.h"

namespace {

struct Result {
    int code;
    std::string out;
};

Result RunApp(const std::string& args) {
    std::string cmd = std::string(ATELIER_BINARY) + " " + args + " 2>&1";
    Result r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Per process: the same tests may run at once from another checkout on this machine.
std::filesystem::path FreshDir(const char* name) {
    auto d = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(d);
    return d;
}

TEST(AppTest, HelpListsEveryFlagAndVersionAnswers) {
    Result help = RunApp("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* flag : {"--headless", "--frames", "--seed", "--data-dir", "--scene",
                             "--screenshot", "--at-frame", "--version"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    Result v = RunApp("--version");
    EXPECT_EQ(v.code, 0);
    EXPECT_NE(v.out.find("atelier"), std::string::npos);
}

TEST(AppTest, HeadlessRunUsesTheDataDirectory) {
    auto dir = FreshDir("atelier-app-e2e");
    Result r = RunApp("--headless --frames 120 --seed 3 --data-dir " + dir.string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.db"));
    std::filesystem::remove_all(dir);
}

TEST(AppTest, UnknownSceneIsAClearError) {
    auto dir = FreshDir("atelier-app-e2e-scene");
    Result r = RunApp("--headless --frames 1 --scene NoSuchScene --data-dir " + dir.string());
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.out.find("NoSuchScene"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// Every bad value is refused before anything starts: a message naming it and a non-zero exit.
TEST(AppTest, BadCommandLinesAreRefusedWithAMessage) {
    auto dir = FreshDir("atelier-app-e2e-args");
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--headless --frames -5", "--frames: expected a whole decimal number from 1"},
        {"--headless --frames 0", "--frames: expected"},
        {"--headless --frames=-5", "--frames: expected"},
        {"--headless --frames 0x10", "got \"0x10\""},
        {"--headless --frames 5abc", "--frames: expected"},
        {"--headless --frames 2147483648", "--frames: expected"},
        {"--headless --seed -1",
         "--seed: expected a whole decimal number from 0 to 18446744073709551615"},
        {"--headless --seed 18446744073709551616", "--seed: expected"},
        {"--headless --width 0", "--width: expected a whole decimal number from 64 to 8192"},
        {"--headless --width -100", "--width: expected"},
        {"--headless --width 99999999", "--width: expected"},
        {"--headless --height 0", "--height: expected"},
        {"--headless --height -100", "--height: expected"},
        {"--headless --height 99999999", "--height: expected"},
        {"--screenshot x.png --at-frame -1", "--at-frame: expected"},
        {"--screenshot x.png --at-frame 0", "--at-frame: expected"},
        {"--headless --screenshot x.png", "cannot be combined with --headless"},
        {"--headless --at-frame 5", "--at-frame needs --screenshot"},
        {"--steps-per-draw 17", "--steps-per-draw: expected a whole decimal number from 1 to 16"},
        {"--headless --steps-per-draw 4", "cannot be combined with --headless"},
        {"--headless --print-first-frame", "--print-first-frame needs a window"},
        // Decimal, never octal: 010 is ten, which ends the run before frame 11.
        {"--screenshot x.png --frames 010 --at-frame 11",
         "--frames 10 ends the run before --at-frame 11"},
        {"--headless --content-dir /no/such/folder",
         "--content-dir: \"/no/such/folder\" is not a folder"},
        {"--headless --data-dir /proc/version",
         "--data-dir: \"/proc/version\" exists and is not a folder"},
    };
    for (const Case& c : cases) {
        Result r = RunApp(std::string(c.args) + " --quiet");
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    }
    // Leading zeros are still decimal, and the ends of each range are accepted.
    Result ok = RunApp(
        "--headless --quiet --frames 08 --seed 18446744073709551615 --width 64 "
        "--height 8192 --data-dir " +
        dir.string());
    EXPECT_EQ(ok.code, 0) << ok.out;
    std::filesystem::remove_all(dir);
}

// No window can be opened (no display driver with OpenGL, no GL 3.3 context): a message
// that says so even under --quiet, exit code 1, no crash, and the stored progress intact.
TEST(AppTest, NoGLContextIsAClearMessageAndANonZeroExit) {
    auto dir = FreshDir("atelier-app-e2e-nogl");
    ASSERT_TRUE(platform::Prefs::Open(dir / "prefs.db"));
    platform::Prefs::SetInt("Level", 4);
    platform::Prefs::Close();
    for (const char* quiet : {"", " --quiet"}) {
        std::string cmd = "SDL_VIDEODRIVER=dummy " + std::string(ATELIER_BINARY) +
                          " --frames 5 --data-dir " + dir.string() + quiet + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        std::array<char, 4096> buf{};
        while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
        const int status = pclose(p);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal:\n" << out;
        EXPECT_EQ(WEXITSTATUS(status), 1) << out;
        EXPECT_NE(out.find("atelier: cannot open a window with OpenGL 3.3"), std::string::npos)
            << out;
        if (!*quiet) {
            EXPECT_NE(out.find("window: cannot open a window"), std::string::npos) << out;
        }
    }
    ASSERT_TRUE(platform::Prefs::Open(dir / "prefs.db"));
    EXPECT_EQ(platform::Prefs::GetInt("Level"), 4);
    platform::Prefs::Close();
    std::filesystem::remove_all(dir);
}

// A player whose disk is full: the game starts and plays, says why nothing is saved, and
// the progress on disk is still there afterwards. ("ulimit -f 0" refuses every write, for
// root too; SIGXFSZ is ignored so that a refused write is an error, as on a full disk.)
TEST(AppTest, AFullDiskKeepsTheProgressOnDisk) {
    namespace fs = std::filesystem;
    auto dir = FreshDir("atelier-app-e2e-full");
    ASSERT_TRUE(platform::Prefs::Open(dir / "prefs.db"));
    platform::Prefs::SetInt("Level", 7);
    platform::Prefs::SetString("data_center", R"({"keys":["Money"],"values":[350]})");
    platform::Prefs::Close();

    std::string cmd = "sh -c 'trap \"\" XFSZ; ulimit -f 0; exec " + std::string(ATELIER_BINARY) +
                      " --headless --frames 120 --data-dir " + dir.string() + "' 2>&1";
    Result r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Prefs: cannot write"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("kept for this run only"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Analytics: cannot write to"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("moved aside"), std::string::npos) << r.out;

    ASSERT_TRUE(platform::Prefs::Open(dir / "prefs.db"));
    EXPECT_EQ(platform::Prefs::GetInt("Level"), 7);
    EXPECT_EQ(platform::Prefs::GetString("data_center"), R"({"keys":["Money"],"values":[350]})");
    platform::Prefs::Close();
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
    fs::remove_all(dir);
}

}  // namespace
