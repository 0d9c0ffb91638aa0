// The analytics outbox writer, fed events of any bytes (names, keys and values need not be
// UTF-8; numbers may be NaN or infinite; keys may repeat). Every line is one JSON object
// without a raw newline; it reads back with the same sdk, event, currency and parameters
// (strings exactly when they were UTF-8, the last value of a repeated key, finite numbers
// exactly, non-finite ones as null; the values are not checked when a key is not UTF-8).
// Appended through OutboxSink, the file is one such object per line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/analytics/analytics.h"
#include "platform/core/log.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::analytics;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "outbox invariant broken: %s\n", what);
    std::abort();
}

// Well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF), checked apart
// from the writer.
bool IsUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return false;
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

void SameText(const nlohmann::json& j, const std::string& want, const char* what) {
    Check(j.is_string(), what);
    if (IsUtf8(want)) Check(j.get<std::string>() == want, what);
}

Event MakeEvent(FuzzedDataProvider& in) {
    Event e;
    e.sdk = in.ConsumeBool() ? "app_events" : in.ConsumeRandomLengthString(16);
    e.name = in.ConsumeRandomLengthString(32);
    for (int n = in.ConsumeIntegralInRange(0, 5); n > 0; --n) {
        std::string key = in.ConsumeRandomLengthString(12);
        switch (in.ConsumeIntegralInRange(0, 2)) {
            case 0: e.params.emplace_back(key, in.ConsumeRandomLengthString(24)); break;
            case 1: e.params.emplace_back(key, in.ConsumeIntegral<int64_t>()); break;
            default: e.params.emplace_back(key, in.ConsumeFloatingPoint<double>()); break;
        }
    }
    if (in.ConsumeBool()) e.valueToSum = in.ConsumeFloatingPoint<double>();
    if (in.ConsumeBool()) e.currency = in.ConsumeRandomLengthString(8);
    e.timestampMs = in.ConsumeIntegral<int64_t>();
    return e;
}

void CheckNumber(const nlohmann::json& j, double want, const char* what) {
    if (!std::isfinite(want)) {
        Check(j.is_null(), what);
        return;
    }
    Check(j.is_number() && j.get<double>() == want, what);
}

void CheckLine(const std::string& line, const Event& e) {
    Check(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos,
          "a raw line break inside a line");
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    Check(!j.is_discarded() && j.is_object(), "a line is not a JSON object");
    SameText(j["sdk"], e.sdk, "sdk");
    SameText(j["event"], e.name, "event");
    Check(j["ts"].is_number_integer() && j["ts"].get<int64_t>() == e.timestampMs, "ts");
    if (e.valueToSum) CheckNumber(j["valueToSum"], *e.valueToSum, "valueToSum");
    else Check(!j.contains("valueToSum"), "a valueToSum that was not given");
    if (!e.currency.empty()) SameText(j["currency"], e.currency, "currency");
    const auto& params = j["params"];
    Check(params.is_object(), "params is not an object");
    // A key that is not UTF-8 is written with U+FFFD for its bad bytes and may then equal
    // another key; which value such a key keeps is not worth checking.
    bool badKey = false;
    for (const auto& p : e.params) badKey = badKey || !IsUtf8(p.first);
    for (size_t i = 0; i < e.params.size() && !badKey; ++i) {
        const auto& [key, value] = e.params[i];
        bool later = false;  // a repeated key keeps its last value
        for (size_t k = i + 1; k < e.params.size(); ++k) later = later || e.params[k].first == key;
        if (later) continue;
        Check(params.contains(key), "a parameter is missing");
        const auto& got = params[key];
        if (const auto* s = std::get_if<std::string>(&value)) SameText(got, *s, "a text parameter");
        else if (const auto* n = std::get_if<int64_t>(&value))
            Check(got.is_number_integer() && got.get<int64_t>() == *n, "an integer parameter");
        else CheckNumber(got, std::get<double>(value), "a number parameter");
    }
}

const fs::path& Dir() {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "outbox_fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        return fs::path(tmpl);
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    platform::ScopedLogCapture quiet;
    const fs::path file = Dir() / "analytics.jsonl";
    std::error_code ec;
    fs::remove(file, ec);
    std::vector<Event> events;
    for (int n = 0; n < 3 && in.remaining_bytes() > 0; ++n) {
        events.push_back(MakeEvent(in));
        CheckLine(OutboxSink::ToJsonLine(events.back()), events.back());
    }
    OutboxSink sink(file.string(), 1 << 20);
    for (const Event& e : events) sink.Write(e);
    std::ifstream back(file, std::ios::binary);
    std::string line;
    size_t lines = 0;
    while (std::getline(back, line)) {
        Check(lines < events.size(), "more lines than events");
        CheckLine(line, events[lines]);
        ++lines;
    }
    Check(lines == events.size(), "an event is missing from the file");
    return 0;
}
