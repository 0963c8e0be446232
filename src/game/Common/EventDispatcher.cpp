/*
 * Keeps one process-wide map from event id to callback list and routes pushes through it.
 * Registering creates the entry on demand, and the entry goes away with its last callback. Pushing
 * to an id without an entry is silent, while removing from one logs an error.
 */
#include "Common/EventDispatcher.h"

#include <map>

#include "engine/log.h"

namespace {

// A function-local static is built on first use, so a callback registered during static
// initialisation elsewhere still finds a constructed map.
std::map<EventId, engine::Multicast<const std::any&>>& listenner() {
  static std::map<EventId, engine::Multicast<const std::any&>> map;
  return map;
}

}  // namespace

std::string_view EventIdName(EventId id) {
  switch (id) {
    case EventId::ShowNetworkError:
      return "ShowNetworkError";
  }
  // Reached only by a value outside the enum, since the switch covers every named id.
  return "ShowNetworkError";
}

void EventDispatcher::Register(EventId id, const engine::ListenerKey& key, Callback callback) {
  listenner()[id].Add(key, std::move(callback));
}

bool EventDispatcher::HasExistEvent(EventId id) {
  return listenner().contains(id);
}

void EventDispatcher::Push(EventId id, const std::any& data) {
  auto it = listenner().find(id);
  if (it == listenner().end()) return;
  // A copy: a callback may remove the entry while the push runs.
  const engine::Multicast<const std::any&> callbacks = it->second;
  callbacks.Raise(data);
}

void EventDispatcher::RemoveCallback(EventId id, const engine::ListenerKey& key) {
  auto it = listenner().find(id);
  if (it == listenner().end()) {
    engine::Log::Error(engine::FormatText("Can not remove callback. The event {0} not exist.",
                                          {std::string(EventIdName(id))}));
    return;
  }
  it->second.Remove(key);
  // Without the erase, HasExistEvent would stay true for an id with no callbacks left.
  if (it->second.Count() == 0) listenner().erase(it);
}

void EventDispatcher::RemoveEvent(EventId id) {
  if (listenner().erase(id) == 0)
    engine::Log::Error(engine::FormatText("Can not remove event. The event {0} not exist.",
                                          {std::string(EventIdName(id))}));
}

void EventDispatcher::RemoveAll() {
  listenner().clear();
}

bool EventDispatcher::Contains(EventId id, const engine::ListenerKey& key) {
  auto it = listenner().find(id);
  return it != listenner().end() && it->second.Contains(key);
}
