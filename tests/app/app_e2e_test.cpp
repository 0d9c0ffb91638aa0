// Runs the real binary the way a player or CI would.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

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

std::filesystem::path FreshDir(const char* name) {
    auto d = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(d);
    return d;
}

TEST(AppTest, HelpListsEveryFlagAndVersionAnswers) {
    Result help = RunApp("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* flag : {"--headless", "--frames", "--seed", "--data-dir", "--scene", "--screenshot",
                             "--at-frame", "--version"})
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

}  // namespace
