// WindowsController: opens windows, closing and recording the one they replace, and goes
// back along that history.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/event.h"
#include "ui/windows/base/interfaces.h"

namespace Vantrel::UI::Windows::Base {

class WindowsController final : public IWindowsController {
 public:
  // A window and the argument list it was opened with.
  class Record {
   public:
    Record(IWindow* window, WindowArgs args) : window_(window), args_(std::move(args)) {}
    IWindow* window() const { return window_.get(); }
    const WindowArgs& args() const { return args_; }

   private:
    WindowRef window_;
    WindowArgs args_;
  };

  explicit WindowsController(IWindowsContainer& container);

  using IWindowsController::Open;
  IWindow* Current() const override;
  SubscriptionId SubscribeOnWindowOpen(WindowOpenCallback callback) override {
    return _onWindowOpen.Subscribe(std::move(callback));
  }
  void UnsubscribeOnWindowOpen(SubscriptionId id) override { _onWindowOpen.Unsubscribe(id); }
  void Open(IWindow* window, const WindowArgs& args = {}) override;
  void Back() override;
  void ClearHistory() override;
  // Closes the current window and forgets it; the history stays.
  void Close();

  // Most recent last.
  const std::vector<Record>& History() const { return _history; }

 protected:
  void OpenExactType(const std::type_info& type, const std::string& typeName, const WindowArgs& args) override;

 private:
  void Push();
  void OpenWindow(IWindow* window, WindowArgs args);

  IWindowsContainer& _container;
  std::vector<Record> _history;
  std::optional<Record> _currentRecord;
  zen::Event<IWindow&, const WindowArgs&> _onWindowOpen;
};

}  // namespace Vantrel::UI::Windows::Base
