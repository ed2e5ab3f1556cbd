// The base of everything the engine hands out by reference (scene objects, components,
// assets) and the weak handle `Ref<T>` that reads as empty once its target is destroyed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace zen {

class TypeInfo;
template <class T>
class TypeBuilder;

// Shared between an object and every handle to it; outlives the object.
struct Lifetime {
  bool alive = true;
};

class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  static const TypeInfo& StaticType();
  static void ZenReflect(TypeBuilder<Object>& t);
  // The most-derived registered type of this object.
  virtual const TypeInfo& GetType() const = 0;

  uint64_t InstanceId() const { return id_; }
  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<Lifetime>& LifetimeToken() const { return life_; }

 protected:
  // Called by the owner when the object stops existing for the game; handles read empty after.
  void MarkDead() { life_->alive = false; }
  friend class Engine;
  friend class Resources;

 private:
  std::shared_ptr<Lifetime> life_;
  uint64_t id_;
};

// A weak reference to an Object. Copyable, comparable, never dangling: once the target is
// destroyed `get()` returns nullptr. Holding a Ref never keeps the target alive.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), life_(target ? target->LifetimeToken() : nullptr) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Lifetime> life_;
};

}  // namespace zen
