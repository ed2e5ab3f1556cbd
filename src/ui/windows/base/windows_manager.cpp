// WindowsManager: the scene's entry point to its windows.
#include "ui/windows/base/windows_manager.h"

#include "engine/ui/navigation.h"
#include "ui/windows/base/errors.h"

using Vantrel::UI::Windows::Base::WindowsManager;

// Wires the window framework together for a scene and publishes it through a static handle.
// OnCreate builds the registry and the controller and connects the cancel input, OnStart opens the
// first window, and OnDestroy disconnects the input and closes the current window. Controller and
// Container throw until OnCreate has run.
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
  // The container refers to _windows and the controller to the container, so they are built in
  // this order.
  _windowsContainer = std::make_unique<WindowsContainer>(_windows);
  _windowsController = std::make_unique<WindowsController>(*_windowsContainer);
  instance_ = this;
  // Escape or the gamepad's B presses the current window's back button, when it has one.
  if (zen::UINavigation* navigation = zen::UINavigation::Current())
    _cancelSubscription = navigation->onCancel.Subscribe([this] {
      // The cast yields null when there is no current window, and the cancel input is then
      // ignored.
      if (auto* window = dynamic_cast<WindowBase*>(_windowsController->Current()))
        if (zen::Button* back = window->BackButton()) back->Press();
    });
}

// Goes through the normal checks: an unset start window, or one missing from _windows, throws.
void WindowsManager::OnStart() { _windowsController->Open(_startWindow.get(), {}); }

void WindowsManager::OnDestroy() {
  // The callback captures this, so it must not stay subscribed after the manager is gone.
  if (zen::UINavigation* navigation = zen::UINavigation::Current(); navigation && _cancelSubscription)
    navigation->onCancel.Unsubscribe(*_cancelSubscription);
  if (_windowsController) _windowsController->Close();
}

}  // namespace Vantrel::UI::Windows::Base
