// WindowsManager: one per scene; builds the registry and the controller over the scene's
// authored windows and opens the start window before its first frame.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "ui/windows/base/window_base.h"
#include "ui/windows/base/windows_container.h"
#include "ui/windows/base/windows_controller.h"

namespace Vantrel::UI::Windows::Base {

class WindowsManager final : public zen::Behaviour {
  ZEN_OBJECT(WindowsManager, zen::Behaviour)
 public:
  // The manager of the loaded scene; null when there is none.
  static WindowsManager* Instance() { return instance_.get(); }
  // The controller and registry of Instance; a NullReferenceError when there is no manager.
  static IWindowsController& Controller();
  static IWindowsContainer& Container();

  WindowsController* controller() const { return _windowsController.get(); }

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  // Authored: every window of the scene, and the one opened first (one of them).
  std::vector<zen::Ref<WindowBase>> _windows;
  zen::Ref<WindowBase> _startWindow;

 private:
  static zen::Ref<WindowsManager> instance_;
  std::unique_ptr<WindowsContainer> _windowsContainer;
  std::unique_ptr<WindowsController> _windowsController;
  std::optional<zen::Event<>::Id> _cancelSubscription;
};

}  // namespace Vantrel::UI::Windows::Base
