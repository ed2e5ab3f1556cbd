// Multicast events: callbacks raised in subscription order. Subscribing or unsubscribing
// while the event is being raised is safe: a callback removed during a raise is not called
// later in that raise, and one added during a raise is first called by the next raise.
// ScopedSubscription unsubscribes when it goes out of scope.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace zen {

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;
  using Id = uint64_t;

  // Returns an id that Unsubscribe takes back.
  Id Subscribe(Callback callback) { return Add(std::move(callback), nullptr, {}); }

  // Subscribes a member function; `Unsubscribe(obj, method)` removes it again, as a
  // callback identity would.
  template <class C>
  Id Subscribe(C* obj, void (C::*method)(Args...)) {
    return Add([obj, method](Args... a) { (obj->*method)(a...); }, obj, MethodKey(method));
  }

  void Unsubscribe(Id id) {
    for (auto& s : slots_)
      if (s.id == id && s.live) {
        s.live = false;
        dirty_ = true;
        break;
      }
    Compact();
  }

  template <class C>
  void Unsubscribe(C* obj, void (C::*method)(Args...)) {
    auto key = MethodKey(method);
    // Removes the last matching subscription, as delegate removal does.
    for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
      if (it->live && it->owner == obj && it->method == key) {
        it->live = false;
        dirty_ = true;
        break;
      }
    Compact();
  }

  void Clear() {
    for (auto& s : slots_) s.live = false;
    dirty_ = true;
    Compact();
  }

  bool HasSubscribers() const {
    for (auto& s : slots_)
      if (s.live) return true;
    return false;
  }
  size_t SubscriberCount() const {
    size_t n = 0;
    for (auto& s : slots_) n += s.live ? 1 : 0;
    return n;
  }

  void Raise(Args... args) {
    // A callback that throws still ends the raise, so later unsubscriptions compact again.
    struct Raising {
      Event& event;
      explicit Raising(Event& e) : event(e) { ++event.raising_; }
      ~Raising() {
        --event.raising_;
        event.Compact();
      }
    } raising(*this);
    const size_t count = slots_.size();  // added during the raise: next time
    for (size_t i = 0; i < count; ++i) {
      if (!slots_[i].live) continue;
      auto cb = slots_[i].callback;  // the slot vector may grow while cb runs
      cb(args...);
    }
  }
  void operator()(Args... args) { Raise(args...); }

 private:
  struct Slot {
    Id id;
    Callback callback;
    const void* owner;
    std::vector<unsigned char> method;
    bool live;
  };
  template <class M>
  static std::vector<unsigned char> MethodKey(M method) {
    std::vector<unsigned char> key(sizeof(M));
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }
  Id Add(Callback cb, const void* owner, std::vector<unsigned char> method) {
    Id id = ++next_;
    slots_.push_back(Slot{id, std::move(cb), owner, std::move(method), true});
    return id;
  }
  void Compact() {
    if (raising_ || !dirty_) return;
    std::erase_if(slots_, [](const Slot& s) { return !s.live; });
    dirty_ = false;
  }

  std::vector<Slot> slots_;
  Id next_ = 0;
  int raising_ = 0;
  bool dirty_ = false;
};

// A subscription that ends with its scope: for callbacks that capture a function's locals,
// which must not be called after the function has left, by an exception as well.
template <class... Args>
class ScopedSubscription {
 public:
  ScopedSubscription(Event<Args...>& event, typename Event<Args...>::Callback callback)
      : event_(event), id_(event.Subscribe(std::move(callback))) {}
  ~ScopedSubscription() { End(); }
  // Unsubscribes now, before the scope ends.
  void End() {
    if (live_) event_.Unsubscribe(id_);
    live_ = false;
  }
  ScopedSubscription(const ScopedSubscription&) = delete;
  ScopedSubscription& operator=(const ScopedSubscription&) = delete;

 private:
  Event<Args...>& event_;
  typename Event<Args...>::Id id_;
  bool live_ = true;
};

}  // namespace zen
