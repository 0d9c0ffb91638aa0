#pragma once
// The two analytics SDKs the game reports to, behind interfaces:
//  - the app-events SDK: named events with a parameter list (string or number values), an
//    optional value to sum, purchases; it must be initialised first, and like a real SDK it
//    finishes initialising asynchronously (one frame after Init). Until then it drops events.
//  - the attribution SDK: named events with string parameters, sent as they come.
// The shipped backend appends one JSON object per line to DataDir()/"analytics.jsonl":
//   {"sdk":"app_events","event":"fb_mobile_level_achieved","params":{"fb_level":"3"},"ts":...}
// Tests swap in an in-memory Recorder. Both SDKs are process-wide (reset between tests).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform::analytics {

using ParamValue = std::variant<std::string, int64_t, double>;
// Parameters keep the order in which the game built them.
using Params = std::vector<std::pair<std::string, ParamValue>>;
using StringParams = std::vector<std::pair<std::string, std::string>>;

struct Event {
    std::string sdk;   // "app_events" or "attribution"
    std::string name;  // event name; "fb_mobile_purchase" for purchases
    Params params;
    std::optional<double> valueToSum;
    std::string currency;     // purchases only
    int64_t timestampMs = 0;  // wall clock, ms since the Unix epoch
};

// Where the SDKs deliver what they accept.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void Write(const Event& event) = 0;
};

class AppEventsSdk {
public:
    virtual ~AppEventsSdk() = default;
    virtual bool IsInitialized() const = 0;
    // Starts initialisation; onComplete runs when it has finished (successfully or not).
    virtual void Init(std::function<void()> onComplete) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const Params& params) = 0;
    virtual void LogPurchase(float amount, const std::string& currency, const Params& params) = 0;
};

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;
    virtual void SendEvent(const std::string& name, const StringParams& params) = 0;
};

// The process-wide SDKs (the shipped ones on first use).
AppEventsSdk& AppEvents();
AttributionSdk& Attribution();
// Replace the SDKs (tests, other backends).
void SetAppEvents(std::unique_ptr<AppEventsSdk> sdk);
void SetAttribution(std::unique_ptr<AttributionSdk> sdk);

// The shipped SDKs, writing to any sink. The app-events one completes Init one engine
// frame after the call; with failInit it completes without becoming initialised.
std::unique_ptr<AppEventsSdk> MakeAppEventsSdk(std::shared_ptr<Sink> sink, bool failInit = false);
std::unique_ptr<AttributionSdk> MakeAttributionSdk(std::shared_ptr<Sink> sink);

// Appends one JSON line per event to a file (created when missing). Nothing drains it, so
// past maxBytes it is renamed to "<path>.1" (replacing an older one) and started afresh.
// Every write is checked: a failed one is taken back to whole lines, a line cut off earlier
// is ended before the next, and the first failure of the run is logged.
class OutboxSink final : public Sink {
public:
    static constexpr uint64_t kDefaultMaxBytes = 1024 * 1024;

    explicit OutboxSink(std::string path, uint64_t maxBytes = kDefaultMaxBytes);
    void Write(const Event& event) override;
    const std::string& Path() const { return path; }
    // The line written for an event (no trailing newline).
    static std::string ToJsonLine(const Event& event);

private:
    bool Append(const std::string& line, std::string& error);

    std::string path;
    uint64_t maxBytes;
    bool failureLogged = false;
    bool rotateFailureLogged = false;
    int lostSinceFailure = 0;
};

// In-memory capture for tests.
class Recorder final : public Sink {
public:
    std::vector<Event> events;
    void Write(const Event& event) override { events.push_back(event); }
    // Events of one SDK ("app_events" / "attribution") in order.
    std::vector<Event> Of(const std::string& sdk) const;
};

// Tests: installs fresh shipped SDKs that write into a new Recorder, and returns it.
std::shared_ptr<Recorder> UseRecorder(bool failInit = false);

// Looks up a parameter's value as text (numbers in decimal); nullopt when absent.
std::optional<std::string> ParamText(const Params& params, const std::string& key);

}  // namespace platform::analytics
