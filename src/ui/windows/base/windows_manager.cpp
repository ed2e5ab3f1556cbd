// WindowsManager: the scene's entry point to its windows.
#include "ui/windows/base/windows_manager.h"

#include "ui/windows/base/errors.h"

using Vantrel::UI::Windows::Base::WindowsManager;

ZEN_REGISTER(WindowsManager, "Vantrel.UI.Windows.Base.WindowsManager") {
  t.Field("_windows", &WindowsManager::_windows, zen::kPrivate);
  t.Field("_startWindow", &WindowsManager::_startWindow, zen::kPrivate);
}

namespace Vantrel::UI::Windows::Base {

zen::Ref<WindowsManager> WindowsManager::instance_;

IWindowsController& WindowsManager::Controller() {
  WindowsManager* manager = instance_.get();
  if (!manager || !manager->_windowsController) throw NullReferenceError("WindowsManager.Instance is not set.");
  return *manager->_windowsController;
}

IWindowsContainer& WindowsManager::Container() {
  WindowsManager* manager = instance_.get();
  if (!manager || !manager->_windowsContainer) throw NullReferenceError("WindowsManager.Instance is not set.");
  return *manager->_windowsContainer;
}

void WindowsManager::OnCreate() {
  _windowsContainer = std::make_unique<WindowsContainer>(_windows);
  _windowsController = std::make_unique<WindowsController>(*_windowsContainer);
  instance_ = this;
}

void WindowsManager::OnStart() { _windowsController->Open(_startWindow.get(), {}); }

void WindowsManager::OnDestroy() {
  if (_windowsController) _windowsController->Close();
}

}  // namespace Vantrel::UI::Windows::Base
