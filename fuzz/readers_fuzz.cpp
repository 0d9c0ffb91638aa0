// The readers of shipped and stored data, fed any bytes. The first byte picks one:
//  '0' (mod 4): the "game_data" document. A refused one leaves its target untouched; an
//      accepted one is in range everywhere and Init and the level lookup hold.
//  '1': the stored items text. Whatever reads back, written out again, reads back the same
//      and undamaged.
//  '2': DataCenter::Load of a stored "data_center". A text that does not fully read is kept
//      under a backup key byte for byte; a Save after it reads back what was loaded.
//  '3': the stored numbers: the login time of any instant and offset (bit 63 set, the UTC
//      ticks below), item amounts at the ends of their range, and the preferences store's
//      int, float and string round trips.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "data/data_center.h"
#include "data/game_data.h"
#include "data/login_time.h"
#include "data/transform_dictionary.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "reader invariant broken: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

// The exact value of a JSON integer when it fits 32 bits; nullopt for one that does not
// and for anything else. Worked out apart from the readers, to check them.
std::optional<int32_t> Exact32(const nlohmann::json& v) {
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return static_cast<int32_t>(u);
    } else if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(i);
    }
    return std::nullopt;
}

// Each level field read is the document's number exactly, or absent (0) when it does not fit.
void CheckLevelFields(const nlohmann::json& doc, const game::GameData& gd) {
    if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) return;
    const auto& levels = doc["levels"];
    Check(levels.size() == gd.levels.size(), "a level record was dropped");
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& record = levels[i];
        for (auto [name, field] :
             {std::pair{"id", gd.levels[i].id}, {"showAd", gd.levels[i].showAd}}) {
            if (!record.contains(name)) {
                Check(field == 0, "an absent field is not 0");
                continue;
            }
            std::optional<int32_t> want = Exact32(record[name]);
            Check(field == want.value_or(0), "a level field is not the document's number");
        }
    }
}

void GameDataDocument(const std::string& text, FuzzedDataProvider& more) {
    game::GameData gd;
    gd.levels.push_back({-7, -7});
    if (!game::GameData::FromJson(text, gd)) {
        Check(gd.levels.size() == 1 && gd.levels[0] == (game::LevelData{-7, -7}),
              "a refused document changed its target");
        return;
    }
    CheckLevelFields(nlohmann::json::parse(text, nullptr, false), gd);
    int32_t stored = gd.maxRetryAdSeqId;
    gd.Init();
    Check(gd.levelDict.size() <= gd.levels.size(), "levelDict holds more than the levels");
    Check(gd.maxRetryAdSeqId >= stored, "Init lowered maxRetryAdSeqId");
    for (int32_t seq : gd.adsConfig.retryAdSeq)
        Check(gd.maxRetryAdSeqId >= seq, "maxRetryAdSeqId below an entry");
    for (int i = 0; i < 4; ++i) {
        int level = more.ConsumeIntegral<int>();
        game::LevelData d = gd.GetLevelData(level);
        int index = std::max(level, 1) - 1;
        if (index < static_cast<int>(gd.levels.size()))
            Check(d == gd.levels[static_cast<size_t>(index)], "lookup is not by position");
        else
            Check(d == game::LevelData{}, "a level beyond the table is not empty");
    }
}

void ItemsText(const std::string& text) {
    bool damaged = false;
    auto td = game::TransformDictionary::FromJson(text, &damaged);
    if (!td) {
        Check(damaged, "an unreadable text is not damaged");
        return;
    }
    game::ItemDictionary dict = td->ToDictionary(&damaged);
    // Every pair read holds the text's number exactly; one that does not fit is left out.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const auto* keys = doc.contains("keys") && doc["keys"].is_array() ? &doc["keys"] : nullptr;
    const auto* values =
        doc.contains("values") && doc["values"].is_array() ? &doc["values"] : nullptr;
    if (keys && values) {
        game::ItemDictionary want;
        bool lossy = false;
        for (size_t i = 0; i < std::min(keys->size(), values->size()); ++i) {
            std::optional<int32_t> v = Exact32((*values)[i]);
            if ((*keys)[i].is_string() && v)
                lossy |= !want.TryAdd((*keys)[i].get<std::string>(), *v);
            else
                lossy = true;
        }
        Check(dict == want, "the pairs read are not the text's");
        Check(!lossy || damaged, "a pair was left out without saying so");
    }
    std::string again = game::TransformDictionary(dict).ToJson();
    bool damagedAgain = false;
    auto back = game::TransformDictionary::FromJson(again, &damagedAgain);
    Check(back.has_value(), "a written text does not parse");
    Check(back->ToDictionary(&damagedAgain) == dict, "a written text reads back otherwise");
    Check(!damagedAgain, "a written text reads back damaged");
    if (!damaged) Check(dict.Count() == td->keys.size(), "undamaged but a pair left out");
}

void StoredDataCenter(const std::string& text) {
    platform::Prefs::ResetForTests();
    platform::Prefs::SetString("data_center", text);
    game::DataCenter dc;
    dc.Load();
    bool damaged = false;
    auto td = game::TransformDictionary::FromJson(text, &damaged);
    if (td) td->ToDictionary(&damaged);
    bool kept = false;
    for (int n = 1; n < 64 && !kept; ++n) {
        std::string key =
            n == 1 ? game::DataCenter::DAMAGED_KEY
                   : std::string(game::DataCenter::DAMAGED_KEY) + "_" + std::to_string(n);
        if (!platform::Prefs::HasKey(key)) break;
        kept = platform::Prefs::GetString(key) == text;
    }
    Check(kept == (damaged && !text.empty()), "damaged text not kept, or a sound one kept");
    game::ItemDictionary loaded = dc.items;
    dc.Save();
    game::DataCenter again;
    again.Load();
    Check(again.items == loaded, "a save after a load reads back otherwise");
}

void StoredNumbers(FuzzedDataProvider& in) {
    using namespace std::chrono;
    game::LocalNow now;
    now.utc = system_clock::time_point(system_clock::duration(in.ConsumeIntegral<int64_t>()));
    now.utcOffset = seconds(in.ConsumeIntegral<int64_t>());
    int64_t stored = game::ToStoredTicks(now);
    Check(stored < 0, "a login time is not marked local");
    std::string text = game::ToStoredText(now);
    int64_t parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    Check(ec == std::errc() && end == text.data() + text.size() && parsed == stored,
          "the stored text is not the stored number");
    game::LocalNow utc{now.utc, seconds(0)};
    Check(game::ToStoredTicks(utc) == stored, "the offset changed the stored instant");
    Check(!game::ToLocalText(now).empty(), "no local text");

    int32_t a = in.ConsumeIntegral<int32_t>();
    int32_t b = in.ConsumeIntegral<int32_t>();
    game::DataCenter dc;
    dc.AddItem("Money", a);
    dc.AddItem("Money", b);
    int64_t sum = int64_t{a} + b;
    int64_t want = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max());
    Check(dc.GetMoney() == want, "an item amount wrapped");

    platform::Prefs::ResetForTests();
    int i = in.ConsumeIntegral<int>();
    float f = in.ConsumeFloatingPoint<float>();
    std::string s = in.ConsumeRandomLengthString(256);
    platform::Prefs::SetInt("i", i);
    platform::Prefs::SetFloat("f", f);
    platform::Prefs::SetString("s", s);
    Check(platform::Prefs::GetInt("i", i ^ 1) == i, "int round trip");
    float back = platform::Prefs::GetFloat("f");
    Check(std::isnan(f) ? std::isnan(back) : back == f, "float round trip");
    Check(platform::Prefs::GetString("s") == s, "string round trip");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetLogQuiet(true);
    platform::Resources::RegisterText("game_data", R"({"levels":[{"id":1}],"adsConfig":{}})");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    int which = data[0] % 4;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    FuzzedDataProvider more(data + 1, size - 1);
    switch (which) {
        case 0:
            GameDataDocument(text, more);
            break;
        case 1:
            ItemsText(text);
            break;
        case 2:
            StoredDataCenter(text);
            break;
        case 3:
            StoredNumbers(more);
            break;
    }
    return 0;
}
