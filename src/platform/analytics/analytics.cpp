/*
 * Turns SDK calls into Event records and hands them to a sink, by default a file of JSON lines in
 * the data directory. The process-wide state builds each SDK on first use, and both shipped ones
 * share one outbox, so their lines land in call order. App events are dropped until the delayed
 * Init callback has run, while attribution events have no such gate. The outbox keeps the file
 * within its size limit by renaming it, and cuts a failed write back to the previous length.
 */
#include "platform/analytics/analytics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"

namespace platform::analytics {
namespace {

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class ShippedAppEvents final : public AppEventsSdk {
public:
    ShippedAppEvents(std::shared_ptr<Sink> sink, bool failInit)
        : sink(std::move(sink)), failInit(failInit) {}

    bool IsInitialized() const override { return initialized; }

    void Init(std::function<void()> onComplete) override {
        // Like a real SDK, the answer comes back later: at the next frame's delayed calls.
        auto* self = this;
        // Each call takes a new number, so a second Init made while one is pending supersedes it:
        // the earlier onComplete never runs.
        uint64_t generation = ++initGeneration;
        Engine::Get().ScheduleInvoke(0, "AppEventsInit", 0,
                                     [self, generation, onComplete, alive = alive]() {
                                         // alive must be read first, because self may already be
                                         // destroyed; the lambda holds its own share of the flag.
                                         if (!*alive || generation != self->initGeneration) return;
                                         if (!self->failInit) self->initialized = true;
                                         if (onComplete) onComplete();
                                     });
    }

    void ActivateApp() override {
        if (!Accepting("fb_mobile_activate_app")) return;
        Deliver("fb_mobile_activate_app", std::nullopt, {}, "");
    }

    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const Params& params) override {
        if (!Accepting(name)) return;
        std::optional<double> v;
        // The float is widened to double, so 0.1f comes out as about 0.1000000015 in the JSON
        // line.
        if (valueToSum) v = *valueToSum;
        Deliver(name, v, params, "");
    }

    void LogPurchase(float amount, const std::string& currency, const Params& params) override {
        if (!Accepting("fb_mobile_purchase")) return;
        Deliver("fb_mobile_purchase", static_cast<double>(amount), params, currency);
    }

    // A pending Init callback can outlive this object; clearing the shared flag turns it into a
    // no-op.
    ~ShippedAppEvents() override { *alive = false; }

private:
    bool Accepting(const std::string& name) const {
        if (initialized) return true;
        Log("AppEvents: dropped \"" + name + "\" (SDK not initialised)");
        return false;
    }
    void Deliver(const std::string& name, std::optional<double> v, const Params& params,
                 const std::string& currency) {
        Event e{"app_events", name, params, v, currency, NowMs()};
        if (sink) sink->Write(e);
    }

    std::shared_ptr<Sink> sink;
    bool failInit;
    bool initialized = false;
    uint64_t initGeneration = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

class ShippedAttribution final : public AttributionSdk {
public:
    explicit ShippedAttribution(std::shared_ptr<Sink> sink) : sink(std::move(sink)) {}
    void SendEvent(const std::string& name, const StringParams& params) override {
        Event e{"attribution", name, {}, std::nullopt, "", NowMs()};
        for (auto& [k, v] : params) e.params.emplace_back(k, v);
        if (sink) sink->Write(e);
    }

private:
    std::shared_ptr<Sink> sink;
};

struct State {
    std::unique_ptr<AppEventsSdk> appEvents;
    std::unique_ptr<AttributionSdk> attribution;
    std::shared_ptr<Sink> outbox;
};

// Holds a pointer rather than a State, so that a reset can empty it and the next GetState starts
// over with fresh SDKs and a fresh outbox.
std::unique_ptr<State>& Slot() {
    static std::unique_ptr<State> state;
    return state;
}

State& GetState() {
    auto& s = Slot();
    if (!s) {
        s = std::make_unique<State>();
        AddProcessReset(&Slot(), [] { Slot().reset(); });
    }
    return *s;
}

// Both shipped SDKs must go through this one sink: two sinks on the same path would each rotate
// and truncate the file without knowing of the other's writes.
std::shared_ptr<Sink> Outbox(State& s) {
    if (!s.outbox)
        s.outbox = std::make_shared<OutboxSink>((DataDir() / "analytics.jsonl").string());
    return s.outbox;
}

}  // namespace

AppEventsSdk& AppEvents() {
    State& s = GetState();
    // The returned reference lasts only until SetAppEvents or a process reset destroys the SDK.
    if (!s.appEvents) s.appEvents = MakeAppEventsSdk(Outbox(s));
    return *s.appEvents;
}

AttributionSdk& Attribution() {
    State& s = GetState();
    if (!s.attribution) s.attribution = MakeAttributionSdk(Outbox(s));
    return *s.attribution;
}

void SetAppEvents(std::unique_ptr<AppEventsSdk> sdk) {
    // Null is accepted: the next AppEvents() call then builds the shipped SDK again.
    GetState().appEvents = std::move(sdk);
}
void SetAttribution(std::unique_ptr<AttributionSdk> sdk) {
    GetState().attribution = std::move(sdk);
}

std::unique_ptr<AppEventsSdk> MakeAppEventsSdk(std::shared_ptr<Sink> sink, bool failInit) {
    return std::make_unique<ShippedAppEvents>(std::move(sink), failInit);
}

std::unique_ptr<AttributionSdk> MakeAttributionSdk(std::shared_ptr<Sink> sink) {
    return std::make_unique<ShippedAttribution>(std::move(sink));
}

OutboxSink::OutboxSink(std::string path, uint64_t maxBytes)
    : path(std::move(path)), maxBytes(maxBytes) {}

std::string OutboxSink::ToJsonLine(const Event& e) {
    nlohmann::ordered_json j;
    j["sdk"] = e.sdk;
    j["event"] = e.name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& param : e.params) {
        const auto& key = param.first;
        // A repeated key keeps its first position but takes the last value.
        std::visit([&](const auto& x) { params[key] = x; }, param.second);
    }
    j["params"] = params;
    // An absent value or an empty currency leaves its field out instead of writing null.
    if (e.valueToSum) j["valueToSum"] = *e.valueToSum;
    if (!e.currency.empty()) j["currency"] = e.currency;
    j["ts"] = e.timestampMs;
    // Text that is not UTF-8 (a name from elsewhere) would make dump throw: its bad bytes
    // become U+FFFD instead, so the line is still one valid JSON object.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void OutboxSink::Write(const Event& event) {
    std::string error;
    if (Append(ToJsonLine(event) + '\n', error)) {
        DataWritten();
        if (lostSinceFailure > 0)
            Log("Analytics: " + path + " can be written again; " +
                std::to_string(lostSinceFailure) + " event(s) were lost");
        lostSinceFailure = 0;
        return;
    }
    ++lostSinceFailure;
    if (failureLogged) return;  // once per run: a full disk would repeat it on every event
    // Stays set after a recovery, so a second outage is reported only by the message that follows
    // its end, with the count of lost events.
    failureLogged = true;
    Log("Analytics: cannot write to " + path + " (" + error + "); event \"" + event.name +
        "\" and any more until it can be written are lost");
}

bool OutboxSink::Append(const std::string& line, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    uint64_t size = fs::file_size(path, ec);
    if (ec) size = 0;  // not there yet
    // The size > 0 test lets a line longer than maxBytes go into an empty file. With maxBytes 1000
    // and a file of 950 bytes, a 50-byte line still fits and a 60-byte line rotates first.
    if (size > 0 && size + line.size() > maxBytes) {
        fs::rename(path, path + ".1", ec);
        if (!ec) {
            size = 0;
        } else if (!rotateFailureLogged) {
            rotateFailureLogged = true;
            Log("Analytics: cannot rotate " + path + " (" + ec.message() + "); it grows on");
        }
    }
    // A line cut off by an earlier failed write would swallow this one: end it first.
    bool cutOff = false;
    if (size > 0) {
        if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
            // Looks only at the last byte. A file that cannot be opened for reading counts as
            // whole.
            cutOff = std::fseek(in, -1, SEEK_END) == 0 && std::fgetc(in) != '\n';
            std::fclose(in);
        }
    }
    std::FILE* out = std::fopen(path.c_str(), "ab");
    if (!out) {
        error = std::strerror(errno);
        return false;
    }
    std::string bytes = cutOff ? "\n" + line : line;
    // Cleared so that the message cannot name an error left over from an earlier call.
    errno = 0;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // The call stands left of && so that it runs even after a short write; the same order below
    // makes sure the file is closed in every case.
    ok = std::fflush(out) == 0 && ok;
    // Saved here because fclose may overwrite errno; the close's own error is used only when this
    // one is 0.
    int writeErrno = errno;
    ok = std::fclose(out) == 0 && ok;
    if (ok) return true;
    error = std::strerror(writeErrno != 0 ? writeErrno : errno);
    // Take back what did get written, so the file stays whole lines.
    fs::resize_file(path, size, ec);
    return false;
}

std::vector<Event> Recorder::Of(const std::string& sdk) const {
    std::vector<Event> out;
    for (auto& e : events)
        if (e.sdk == sdk) out.push_back(e);
    return out;
}

// Both SDKs write to the same recorder, so its events are in call order. App events still need
// Init and its delayed callback before they are recorded.
std::shared_ptr<Recorder> UseRecorder(bool failInit) {
    auto rec = std::make_shared<Recorder>();
    SetAppEvents(MakeAppEventsSdk(rec, failInit));
    SetAttribution(MakeAttributionSdk(rec));
    return rec;
}

// The first match wins when a key is repeated, unlike in the JSON line.
std::optional<std::string> ParamText(const Params& params, const std::string& key) {
    for (auto& [k, v] : params) {
        if (k != key) continue;
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
        // std::to_string writes six decimals, so 2.5 becomes 2.500000.
        return std::to_string(std::get<double>(v));
    }
    return std::nullopt;
}

}  // namespace platform::analytics
