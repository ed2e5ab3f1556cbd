// The table of start-up hooks.
#include "engine/core/startup.h"

#include <algorithm>

namespace zen {

namespace {
// Keeps the start-up hooks in a function-local static, which is built on first use and so exists
// whenever a hook registers.
std::vector<StartupHook>& Hooks() {
  static std::vector<StartupHook> hooks;
  return hooks;
}
}  // namespace

void StartupHooks::Register(StartupPhase phase, int order, std::string name, std::function<void()> run) {
  Hooks().push_back({phase, order, std::move(name), std::move(run)});
}

// The pointers refer into the table, so they hold only until the next Register.
std::vector<const StartupHook*> StartupHooks::Of(StartupPhase phase) {
  std::vector<const StartupHook*> out;
  for (auto& h : Hooks())
    if (h.phase == phase) out.push_back(&h);
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->order < b->order; });
  return out;
}

}  // namespace zen
