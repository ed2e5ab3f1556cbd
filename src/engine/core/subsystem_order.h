// The order of the engine's subsystems within each phase of a frame (BeginFrame, PhysicsStep,
// LateFrame, Render): lower runs first. Every subsystem has its own number here, so the
// order never depends on which was registered first.
#pragma once
#include <array>
#include <cstddef>

namespace zen {

// The window polls SDL's events first: input state and window changes come from them.
inline constexpr int kPlatformOrder = 0;
// Game controllers before input sampling, so the actions of a frame see that frame's pad.
inline constexpr int kGamepadOrder = 5;
// Pointer and keys of the frame are sampled before anything reads them.
inline constexpr int kInputOrder = 10;
// The physics world after input; its PhysicsStep is the only one among these.
inline constexpr int kPhysicsOrder = 11;
// The action state folds keys and pad together after sampling, before the UI reads it.
inline constexpr int kActionsOrder = 12;
// Tweens advance before the UI's late-frame pass lays out and draws what they changed.
inline constexpr int kTweenOrder = 15;
// The UI claims the presses that land on its controls before scene objects see them.
inline constexpr int kUiInputOrder = 20;
// Focus navigation after the UI's pointer handling, so a pointer press wins its frame.
inline constexpr int kUiNavigationOrder = 25;
// Pointer events on scene objects, once the UI has had its chance to claim the press.
inline constexpr int kPointerObjectsOrder = 40;
// Sound follows the listener where the frame left it.
inline constexpr int kAudioOrder = 490;
// The frame is drawn last; 2D submissions of earlier Render hooks are part of it.
inline constexpr int kRenderOrder = 500;

inline constexpr std::array kSubsystemOrders = {
    kPlatformOrder, kGamepadOrder,      kInputOrder,          kPhysicsOrder, kActionsOrder, kTweenOrder,
    kUiInputOrder,  kUiNavigationOrder, kPointerObjectsOrder, kAudioOrder,   kRenderOrder,
};

namespace detail {
constexpr bool StrictlyAscending(const auto& orders) {
  for (size_t i = 1; i < orders.size(); ++i)
    if (orders[i - 1] >= orders[i]) return false;
  return true;
}
}  // namespace detail
static_assert(detail::StrictlyAscending(kSubsystemOrders),
              "subsystem orders must be distinct and listed in the order they run");

}  // namespace zen
