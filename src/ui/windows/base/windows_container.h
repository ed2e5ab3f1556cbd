// WindowsContainer: the registry of a scene's windows over the manager's authored list.
#pragma once
#include <vector>

#include "engine/core/object.h"
#include "ui/windows/base/interfaces.h"
#include "ui/windows/base/window_base.h"

namespace Vantrel::UI::Windows::Base {

class WindowsContainer final : public IWindowsContainer {
 public:
  // Keeps the very list it is given: additions and removals change that list, which must
  // outlive the container.
  explicit WindowsContainer(std::vector<zen::Ref<WindowBase>>& windows) : _windows(windows) {}

  std::vector<IWindow*> Windows() const override;
  // Ignores a window that is present or whose concrete type is; appends it otherwise.
  void AddWindow(IWindow* window) override;
  // Removes the first occurrence; ignores a window that is not registered.
  void RemoveWindow(IWindow* window) override;

 private:
  std::vector<zen::Ref<WindowBase>>& _windows;
};

}  // namespace Vantrel::UI::Windows::Base
