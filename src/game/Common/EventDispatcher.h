#pragma once
// A class-wide registry from an event id to a multicast callback taking one untyped
// argument. The usual channel rules apply: callbacks run in registration order, a
// callback registered twice runs twice, removal takes the last-registered occurrence
// of the same (target, operation), and a push while callbacks change runs over the
// list as it stood when the push began.

#include <any>
#include <string_view>

#include "engine/multicast.h"

enum class EventId { ShowNetworkError = 0 };

std::string_view EventIdName(EventId id);

class EventDispatcher {
 public:
  using Callback = engine::Multicast<const std::any&>::Callback;

  // Adds the callback at the end of the list of `id`, creating the entry if needed.
  template <class T>
  static void Register(EventId id, T* target, void (T::*operation)(const std::any&)) {
    Register(id, engine::ListenerKey::Of(target, operation),
             [target, operation](const std::any& data) { (target->*operation)(data); });
  }
  // For callbacks that are not member operations: the caller names the identity.
  static void Register(EventId id, const engine::ListenerKey& key, Callback callback);

  static bool HasExistEvent(EventId id);
  // Calls the callbacks of `id` with `data`; nothing happens when `id` has no entry.
  static void Push(EventId id, const std::any& data = {});

  // Removes the last-registered occurrence and the entry once it is empty. Logs the
  // error "Can not remove callback. The event {0} not exist." when `id` has no entry.
  template <class T>
  static void RemoveCallback(EventId id, T* target, void (T::*operation)(const std::any&)) {
    RemoveCallback(id, engine::ListenerKey::Of(target, operation));
  }
  static void RemoveCallback(EventId id, const engine::ListenerKey& key);
  // Logs the error "Can not remove event. The event {0} not exist." when there is none.
  static void RemoveEvent(EventId id);
  static void RemoveAll();

  static bool Contains(EventId id, const engine::ListenerKey& key);
};
