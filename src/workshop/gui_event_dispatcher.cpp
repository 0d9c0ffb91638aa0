/*
 * Keeps a list of callbacks per event and calls them in turn. Identity rests on the shared
 * function pointer inside GUIEventCallback, which RemoveEvent compares. A key exists only while
 * its list has entries, which is what HasKey reports.
 */
#include "workshop/gui_event_dispatcher.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/process.h"

namespace game {

// An empty function leaves fn null, so the callback tests false and RegisterEvent ignores it.
GUIEventCallback::GUIEventCallback(Fn f) : fn(f ? std::make_shared<const Fn>(std::move(f)) : nullptr) {}

void GUIEventCallback::operator()(const std::any& param) const {
    if (fn) (*fn)(param);
}

GUIEventDispatcher& GUIEventDispatcher::Instance() {
    static GUIEventDispatcher bus;
    platform::AddProcessReset(&bus, [] { bus.allCallbacks.clear(); });
    return bus;
}

void GUIEventDispatcher::RegisterEvent(GUIEventID eventId, const GUIEventCallback& callback) {
    if (!callback) return;
    allCallbacks[eventId].push_back(callback);
}

void GUIEventDispatcher::RemoveEvent(GUIEventID eventId, const GUIEventCallback& callback) {
    auto it = allCallbacks.find(eventId);
    if (it == allCallbacks.end()) return;
    auto& list = it->second;
    // Searches from the back: removing A from A, B, A leaves A, B.
    for (auto k = list.rbegin(); k != list.rend(); ++k) {
        if (*k == callback) {
            // next(k).base() is the forward iterator to the element k refers to. The loop must
            // stop here, as the erase invalidates k.
            list.erase(std::next(k).base());
            break;
        }
    }
    if (list.empty()) allCallbacks.erase(it);
}

void GUIEventDispatcher::NotifyEvent(GUIEventID eventId, const std::any& param) {
    auto it = allCallbacks.find(eventId);
    if (it == allCallbacks.end() || it->second.empty()) return;
    // The list as it was when the event was sent: listeners may register or remove others.
    const std::vector<GUIEventCallback> listeners = it->second;
    // A listener removed during this loop still runs for this event, and one added waits for the
    // next.
    for (const GUIEventCallback& callback : listeners) callback(param);
}

void GUIEventDispatcher::ClearEvent() {
    allCallbacks.clear();
}

size_t GUIEventDispatcher::ListenerCount(GUIEventID eventId) const {
    auto it = allCallbacks.find(eventId);
    return it == allCallbacks.end() ? 0 : it->second.size();
}

void LogBadPayload(GUIEventID eventId) {
    platform::Log("GUIEventDispatcher: event " + std::to_string(static_cast<int>(eventId)) +
                  " carries a payload of another type; ignored");
}

}  // namespace game
