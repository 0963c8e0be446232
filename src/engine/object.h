#pragma once
// Base of scene objects and components, and Ref<T>: a reference that can tell
// when its object has been destroyed (the one-instance services and every tween
// or routine bound to an object need that test).

#include <memory>

namespace engine {

class Object;

namespace detail {
struct Life {
  Object* object;
};
}  // namespace detail

class Object {
 public:
  Object() = default;
  virtual ~Object() {
    if (life_) life_->object = nullptr;
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Made when first asked for: most objects of a level are never held by a Ref, and a
  // level makes thousands of them.
  const std::shared_ptr<detail::Life>& LifeToken() const {
    if (!life_) life_ = std::make_shared<detail::Life>(detail::Life{const_cast<Object*>(this)});
    return life_;
  }

 private:
  mutable std::shared_ptr<detail::Life> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) life_ = static_cast<const Object*>(object)->LifeToken();
  }
  template <class U>
  Ref(const Ref<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

  // Null once the object has been destroyed.
  T* Get() const { return life_ && life_->object ? ptr_ : nullptr; }
  bool Alive() const { return Get() != nullptr; }
  explicit operator bool() const { return Alive(); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() {
    life_.reset();
    ptr_ = nullptr;
  }

 private:
  template <class U>
  friend class Ref;
  std::shared_ptr<detail::Life> life_;
  T* ptr_ = nullptr;
};

}  // namespace engine
