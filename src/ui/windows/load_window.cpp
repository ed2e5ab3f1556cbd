// LoadWindow.
#include "ui/windows/load_window.h"

#include <charconv>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "ui/windows/base/errors.h"
#include "ui/windows/base/windows_manager.h"

using Vantrel::UI::Windows::LoadWindow;

// Keeps a single loading overlay alive across scene loads and runs its counter. The first copy
// created claims _instance and hides itself; later copies destroy themselves. Activating the
// object is the whole interface: OnEnable restarts the count and closes the current window.
ZEN_REGISTER(LoadWindow, "Vantrel.UI.Windows.LoadWindow") {
  t.Field("_text", &LoadWindow::_text, zen::kPrivate);
  t.Field("_animationDuration", &LoadWindow::_animationDuration, zen::kPrivate);
}

namespace Vantrel::UI::Windows {

zen::Ref<LoadWindow> LoadWindow::_instance;

namespace {
constexpr int kCountEnd = 100;

// Reads the leading digits and gives 0 when there are none: "42" gives 42, an empty label 0.
int ParseCount(const std::string& text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}
}  // namespace

void LoadWindow::OnCreate() {
  // The return matters: this object has just been destroyed, so nothing below may touch it.
  if (_instance && _instance.get() != this) {
    // Every menu visit brings a copy of the overlay; the first one stays.
    zen::DestroyImmediate(&gameObject());
    return;
  }
  _instance = this;
  zen::DontDestroyOnLoad(&gameObject());
  gameObject().SetActive(false);
}

void LoadWindow::OnEnable() {
  // Keeps a surplus copy from starting a count or closing a window.
  if (_instance.get() != this) return;
  zen::Text* text = _text.get();
  if (!text) throw Base::NullReferenceError("LoadWindow._text is not set.");
  // The tween reads its value from the label, so the text must be "0" before it is made; otherwise
  // a second showing would start from 100.
  text->SetText("0");
  // Ends a count left from an earlier showing, so two tweens never write the same label.
  _count.Kill();
  // The callbacks hold this reference and test it, as the label may be gone while the tween still
  // runs.
  zen::Ref<zen::Text> label(text);
  _count = zen::TweenInt(
      *text, [label] { return label ? ParseCount(label->text()) : 0; },
      [label](int value) {
        if (label) label->SetText(std::to_string(value));
      },
      kCountEnd, _animationDuration);
  if (Base::IWindow* current = Base::WindowsManager::Controller().Current()) current->Close();
}

}  // namespace Vantrel::UI::Windows
