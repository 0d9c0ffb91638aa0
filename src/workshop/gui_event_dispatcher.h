#pragma once
// The workshop's event bus: the states announce what happens, the HUD listens. One bus per
// process (it outlives scene loads); listeners run synchronously, in registration order,
// inside NotifyEvent. A payload travels boxed (std::any) as the type its event names:
// StartEvaluating a float (the accuracy), UpdateMoney an int32_t (the stored money), the
// others none.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace game {

enum class GUIEventID : int32_t {
    StartLevel = 0,
    EnterTurning = 1,
    ExitTurning = 2,
    EnterColorPainting = 3,
    ExitColorPainting = 4,
    EnterDecalPainting = 5,
    ExitDecalPainting = 6,
    StartEvaluating = 7,
    LetTryAgain = 8,
    CanRestartOrGoNext = 9,
    UpdateMoney = 10,
};

// A listener with an identity: copies of one callback are the same callback, so it can be
// registered twice (and then runs twice) and removed again, as a delegate can.
class GUIEventCallback {
public:
    using Fn = std::function<void(const std::any&)>;
    GUIEventCallback() = default;
    explicit GUIEventCallback(Fn fn);
    void operator()(const std::any& param) const;
    explicit operator bool() const { return static_cast<bool>(fn); }
    bool operator==(const GUIEventCallback& other) const { return fn == other.fn; }

private:
    std::shared_ptr<const Fn> fn;
};

class GUIEventDispatcher {
public:
    // The process's bus, created empty on first use.
    static GUIEventDispatcher& Instance();

    void RegisterEvent(GUIEventID eventId, const GUIEventCallback& callback);
    // Removes the last registration of callback; the key goes once its list is empty.
    void RemoveEvent(GUIEventID eventId, const GUIEventCallback& callback);
    void NotifyEvent(GUIEventID eventId, const std::any& param = {});
    void ClearEvent();

    // Listeners of an event (0 when the key is absent); for tests.
    size_t ListenerCount(GUIEventID eventId) const;
    bool HasKey(GUIEventID eventId) const { return allCallbacks.count(eventId) != 0; }

private:
    std::map<GUIEventID, std::vector<GUIEventCallback>> allCallbacks;
};

// The payload as T, or null (with a log line naming the event) when it holds something else.
template <class T>
const T* EventPayload(const std::any& param, GUIEventID eventId);
void LogBadPayload(GUIEventID eventId);

template <class T>
const T* EventPayload(const std::any& param, GUIEventID eventId) {
    const T* value = std::any_cast<T>(&param);
    if (!value) LogBadPayload(eventId);
    return value;
}

}  // namespace game
