// Calling game code so that one failing callback never stops the frame: every layer that
// calls behaviours or handlers (the frame loop, contacts, pointer presses, particle
// collisions, UI events) goes through these, so a failure is logged the same way
// everywhere, naming the layer, the callback, the component's type and its object.
#pragma once
#include <exception>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace zen {

// Logs a failed callback: "<Type>.<callback> on '<object>' failed: <what>".
void LogCallbackFailure(std::string_view layer, const Component& c, std::string_view callback, std::string_view what);

// Runs `call`; an exception is logged (as above) and swallowed. True when it returned.
template <class F>
bool CallSafely(std::string_view layer, const Component& c, std::string_view callback, F&& call) {
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    LogCallbackFailure(layer, c, callback, e.what());
  } catch (...) {
    LogCallbackFailure(layer, c, callback, "an exception that is not a std::exception");
  }
  return false;
}

// The behaviours of `go` as weak handles, so that callbacks may destroy any of them (or the
// object) while the others are still being called.
void AppendBehaviours(const SceneObject& go, std::vector<Ref<Behaviour>>& out);

// Calls `call(behaviour)` on each behaviour of `snapshot` that is still alive, active and
// enabled when its turn comes, while `stillWanted()` holds (it is checked before each call:
// the callbacks may destroy what the event is about).
template <class F, class W>
void CallBehaviours(std::string_view layer, const std::vector<Ref<Behaviour>>& snapshot, std::string_view callback,
                    W&& stillWanted, F&& call) {
  for (const Ref<Behaviour>& ref : snapshot) {
    if (!stillWanted()) return;
    Behaviour* b = ref.get();
    if (!b || !b->isActiveAndEnabled()) continue;
    CallSafely(layer, *b, callback, [&] { call(*b); });
  }
}

// The same over the behaviours of one object.
template <class F>
void CallBehavioursOf(std::string_view layer, const SceneObject& go, std::string_view callback, F&& call) {
  std::vector<Ref<Behaviour>> snapshot;
  AppendBehaviours(go, snapshot);
  CallBehaviours(
      layer, snapshot, callback, [] { return true; }, call);
}

}  // namespace zen
