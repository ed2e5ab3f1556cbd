// WindowsController: the history stack of replaced windows.
#include "ui/windows/base/windows_controller.h"

#include <fmt/format.h>

#include <algorithm>

#include "ui/windows/base/errors.h"

namespace Vantrel::UI::Windows::Base {

// Tracks one current record and a stack of the records it replaced. Both ways of opening find the
// window in the container first, then Push closes and stores the current one, and OpenWindow makes
// the new one current, shows it and notifies subscribers. Because the lookup comes first, a failed
// request leaves the current window and the history untouched.
WindowsController::WindowsController(IWindowsContainer& container) : _container(container) {
  _onWindowOpen.Subscribe([](IWindow&, const WindowArgs&) {});
}

IWindow* WindowsController::Current() const { return _currentRecord ? _currentRecord->window() : nullptr; }

void WindowsController::Open(IWindow* window, const WindowArgs& args) {
  if (!WindowRef(window)) throw ArgumentNullError("window");
  auto windows = _container.Windows();
  if (std::find(windows.begin(), windows.end(), window) == windows.end())
    throw ArgumentError("Window not found in the container.");
  Push();
  OpenWindow(window, args);
}

void WindowsController::OpenExactType(const std::type_info& type, const std::string& typeName, const WindowArgs& args) {
  for (IWindow* window : _container.Windows()) {
    if (typeid(*window) != type) continue;
    Push();
    OpenWindow(window, args);
    return;
  }
  throw NullReferenceError(fmt::format("Window with window {0} not registered.", typeName));
}

void WindowsController::Push() {
  if (!_currentRecord) return;
  Record record = *_currentRecord;
  if (IWindow* window = record.window()) window->Close();
  _history.push_back(std::move(record));
}

// The arguments are this call's own copy, so they remain valid for the event even if a nested
// opening has replaced the current record. In that case the nested window's event is raised before
// the outer one.
void WindowsController::OpenWindow(IWindow* window, WindowArgs args) {
  // Current before it opens: a window that opens another from its own opening gets its
  // record pushed by that nested opening.
  _currentRecord.emplace(window, args);
  window->Open(args);
  _onWindowOpen.Raise(*window, args);
}

// After opening A, B and C the history holds A and B; Back closes C, reopens B with its original
// arguments and leaves A. C is not recorded, so there is no way forward again.
void WindowsController::Back() {
  // A destroyed window counts as absent: its records are skipped.
  while (!_history.empty() && !_history.back().window()) _history.pop_back();
  // With nothing living to return to, the current window stays open.
  if (_history.empty()) return;
  Close();
  Record previous = std::move(_history.back());
  _history.pop_back();
  _currentRecord = previous;
  OpenWindow(previous.window(), previous.args());
}

void WindowsController::ClearHistory() {
  // Counted beforehand, so records pushed by windows reopening on the way cannot prolong the loop.
  // Each step really reopens a window, ending at the oldest living one.
  const size_t count = _history.size();
  for (size_t i = 0; i < count; ++i) Back();
}

void WindowsController::Close() {
  if (!_currentRecord) return;
  if (IWindow* window = _currentRecord->window()) window->Close();
  _currentRecord.reset();
}

}  // namespace Vantrel::UI::Windows::Base
