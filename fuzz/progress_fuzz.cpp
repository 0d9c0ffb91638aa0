// The workshop's progress file, any bytes. After PlayerData::Load one of three things holds:
//  - blank text: the defaults, the file untouched;
//  - an object whose "levelIndex"/"moneyScore" are absent or 32-bit integers: exactly those
//    numbers (absent ones the defaults), the file untouched;
//  - anything else: the defaults, the bytes kept byte for byte in one ".corrupt-" file
//    beside it and an empty file in its place.
// Then a Save writes a file that reads back the same record.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "platform/core/log.h"
#include "workshop/player_data.h"

namespace {

namespace fs = std::filesystem;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "progress file invariant broken: %s\n", what);
    std::abort();
}

const fs::path& Dir() {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "progress_fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        return fs::path(tmpl);
    }();
    return dir;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// What a member should read as, worked out apart from the reader: nullopt when the file
// must be refused.
std::optional<int32_t> Member(const nlohmann::json& j, const char* key, int32_t fallback) {
    if (!j.contains(key)) return fallback;
    const auto& v = j[key];
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return std::nullopt;
        return static_cast<int32_t>(v.get<uint64_t>());
    }
    if (!v.is_number_integer()) return std::nullopt;
    const int64_t s = v.get<int64_t>();
    if (s < std::numeric_limits<int32_t>::min() || s > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = Dir() / "filesplayer_data.txt";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Dir(), ec)) fs::remove(e.path(), ec);
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    game::PlayerData::SetFilePath(file.string());
    platform::ScopedLogCapture quiet;
    game::PlayerData d;
    d.Load();

    const game::PlayerData defaults;
    const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    std::optional<int32_t> level, money;
    if (!blank && !j.is_discarded() && j.is_object()) {
        level = Member(j, "levelIndex", defaults.levelIndex);
        money = Member(j, "moneyScore", defaults.moneyScore);
    }
    int files = 0;
    std::string aside;
    for (const auto& e : fs::directory_iterator(Dir(), ec)) {
        ++files;
        if (e.path() != file) aside = ReadAll(e.path());
    }
    if (blank || (level && money)) {
        Check(files == 1, "a readable file was moved or copied");
        Check(ReadAll(file) == text, "a readable file was changed by reading it");
        Check(d.levelIndex == (blank ? defaults.levelIndex : *level), "level misread");
        Check(d.moneyScore == (blank ? defaults.moneyScore : *money), "money misread");
    } else {
        Check(files == 2, "an unreadable file was not kept aside");
        Check(aside == text, "the kept-aside copy is not the file byte for byte");
        Check(ReadAll(file).empty(), "no empty file took the unreadable one's place");
        Check(d.levelIndex == defaults.levelIndex && d.moneyScore == defaults.moneyScore,
              "an unreadable file changed the record");
        Check(quiet.Contains("PlayerData:"), "an unreadable file was not logged");
    }

    FuzzedDataProvider more(data, size);
    game::PlayerData saved;
    saved.levelIndex = more.ConsumeIntegral<int32_t>();
    saved.moneyScore = more.ConsumeIntegral<int32_t>();
    Check(saved.Save(), "a save into a writable folder failed");
    game::PlayerData back;
    back.Load();
    Check(back.levelIndex == saved.levelIndex && back.moneyScore == saved.moneyScore,
          "a saved record does not read back");
    return 0;
}
