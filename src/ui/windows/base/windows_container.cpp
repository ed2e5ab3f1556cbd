// WindowsContainer: registration, lookup and removal of windows.
#include "ui/windows/base/windows_container.h"

#include <typeinfo>

#include "ui/windows/base/errors.h"

namespace Vantrel::UI::Windows::Base {

namespace {
// Maintains a list of windows that is owned elsewhere, letting AddWindow append at most one living
// window per concrete type. Entries whose window has been destroyed stay in the list but are
// passed over by lookups. Windows come in as interfaces and must be WindowBase objects to be
// stored or removed.
WindowBase* AsWindowBase(IWindow* window) {
  auto* base = dynamic_cast<WindowBase*>(window);
  if (!base) throw InvalidCastError("Unable to cast " + DottedTypeName(typeid(*window)) + " to WindowBase.");
  return base;
}
}  // namespace

std::vector<IWindow*> WindowsContainer::Windows() const {
  std::vector<IWindow*> out;
  out.reserve(_windows.size());
  for (const auto& w : _windows)
    if (WindowBase* window = w.get()) out.push_back(window);
  return out;
}

void WindowsContainer::AddWindow(IWindow* window) {
  // Must precede the typeid comparison below, which dereferences the pointer.
  if (!WindowRef(window)) throw ArgumentNullError("window");
  for (const auto& w : _windows) {
    WindowBase* present = w.get();
    // A destroyed entry does not block its type, so a new window of that type can still be added.
    if (!present) continue;
    // Compares exact dynamic types: a window and one of a class derived from it can both be
    // registered.
    if (static_cast<IWindow*>(present) == window || typeid(*present) == typeid(*window)) return;
  }
  _windows.emplace_back(AsWindowBase(window));
}

void WindowsContainer::RemoveWindow(IWindow* window) {
  if (!WindowRef(window)) throw ArgumentNullError("window");
  WindowBase* base = AsWindowBase(window);
  for (auto it = _windows.begin(); it != _windows.end(); ++it)
    if (it->get() == base) {
      _windows.erase(it);
      return;
    }
}

}  // namespace Vantrel::UI::Windows::Base
