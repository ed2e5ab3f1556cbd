// WindowBase: the behaviour every window derives from. A window is shown by activating its
// window scene object and hidden by deactivating it; it starts hidden.
#pragma once
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/scene_object.h"
#include "engine/ui/selectable.h"
#include "ui/windows/base/interfaces.h"

namespace Vantrel::UI::Windows::Base {

class WindowBase : public zen::Behaviour, public IWindow {
  ZEN_OBJECT(WindowBase, zen::Behaviour)
 public:
  static constexpr const char* kMissingWindowMessage =
      "Window SceneObject is equals to null. Enable all WindowBase objects in scene to open access to component.";

  WindowBase();

  SubscriptionId SubscribeOnOpen(OpenCallback callback) final { return OnOpen.Subscribe(std::move(callback)); }
  void UnsubscribeOnOpen(SubscriptionId id) final { OnOpen.Unsubscribe(id); }
  SubscriptionId SubscribeOnClose(CloseCallback callback) final { return OnClose.Subscribe(std::move(callback)); }
  void UnsubscribeOnClose(SubscriptionId id) final { OnClose.Unsubscribe(id); }
  void Open(const WindowArgs& args) final;
  void Close() final;

  zen::Event<const WindowArgs&> OnOpen;  // after the window has opened
  zen::Event<> OnClose;                  // after the window has closed

  // The button that Escape (or the gamepad's B) presses while this window is the current
  // one; none: going back is not offered here.
  virtual zen::Button* BackButton() const { return nullptr; }

 protected:
  virtual zen::SceneObject* Window() const { return _window.get(); }
  // Deactivates the previous window object first; an empty value is an ArgumentNullError.
  virtual void SetWindow(zen::SceneObject* value);
  void OnCreate() override;
  virtual void OpenBehaviour(const WindowArgs& args);
  virtual void CloseBehaviour();

 private:
  zen::Ref<zen::SceneObject> _window;
  friend struct WindowBaseReflection;
};

}  // namespace Vantrel::UI::Windows::Base
