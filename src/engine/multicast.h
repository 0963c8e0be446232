#pragma once
// An ordered list of listener callbacks, the mechanism behind every event channel.
//
// Rules the game relies on:
//  - listeners run in the order they were added; adding the same (target, operation)
//    pair twice makes it run twice;
//  - removal is by the same (target, operation) pair and takes its last-added occurrence;
//  - raising with no listener does nothing;
//  - a raise runs over the list as it stood when the raise began: a listener added during
//    it first runs at the next raise, one removed during it still runs if it had not yet.
// The list is copy-on-write, so a raise costs no allocation; adding and removing do.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Identity of one listener: the target object and the operation on it.
struct ListenerKey {
  const void* target = nullptr;
  std::array<unsigned char, 16> operation{};

  template <class Op>
  static ListenerKey Of(const void* target, Op op) {
    static_assert(sizeof(Op) <= 16, "operation does not fit a listener key");
    ListenerKey key;
    key.target = target;
    std::memcpy(key.operation.data(), &op, sizeof(Op));
    return key;
  }
  bool operator==(const ListenerKey&) const = default;
};

template <class... Args>
class Multicast {
 public:
  using Callback = std::function<void(Args...)>;

  template <class T>
  void Add(T* target, void (T::*operation)(Args...)) {
    Add(ListenerKey::Of(target, operation),
        [target, operation](Args... args) { (target->*operation)(args...); });
  }
  template <class T>
  void Remove(T* target, void (T::*operation)(Args...)) {
    Remove(ListenerKey::Of(target, operation));
  }

  // For listeners that are not member operations: the caller names the identity.
  // A raise iterates over the list it started with; changes made meanwhile go to
  // a copy. With no raise under way the list is changed in place, so that adding
  // or removing thousands of listeners one by one stays cheap.
  void Add(const ListenerKey& key, Callback callback) {
    Writable().push_back(Listener{key, std::move(callback)});
  }
  void Remove(const ListenerKey& key) {
    if (!list_) return;
    for (size_t i = list_->size(); i-- > 0;) {
      if ((*list_)[i].key == key) {
        List& list = Writable();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        if (list.empty()) list_ = nullptr;
        return;
      }
    }
  }

  void Raise(Args... args) const {
    if (!list_) return;
    std::shared_ptr<const List> snapshot = list_;  // keeps this raise's list alive
    for (const Listener& listener : *snapshot) listener.callback(args...);
  }

  size_t Count() const { return list_ ? list_->size() : 0; }
  bool Contains(const ListenerKey& key) const {
    if (!list_) return false;
    for (const Listener& l : *list_)
      if (l.key == key) return true;
    return false;
  }
  void Clear() { list_.reset(); }

 private:
  struct Listener {
    ListenerKey key;
    Callback callback;
  };
  using List = std::vector<Listener>;
  // The list to change: a fresh copy while a raise (or a copy of this multicast)
  // shares it, else the list itself, which was made non-const.
  List& Writable() {
    if (!list_ || list_.use_count() > 1) {
      auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
      List& ref = *next;
      list_ = std::move(next);
      return ref;
    }
    return const_cast<List&>(*list_);
  }
  std::shared_ptr<const List> list_;
};

}  // namespace engine
