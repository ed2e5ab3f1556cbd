// LoadWindow: the process-wide loading overlay. It survives scene loads, starts hidden,
// and every time it is shown counts from 0 to 100 and closes the window that is current.
#pragma once
#include "engine/core/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"

namespace Vantrel::UI::Windows {

class LoadWindow final : public zen::Behaviour {
  ZEN_OBJECT(LoadWindow, zen::Behaviour)
 public:
  // The one overlay of the process; null before the first menu scene has loaded.
  static LoadWindow* Instance() { return _instance.get(); }

  void OnCreate() override;
  void OnEnable() override;

  // Authored.
  zen::Ref<zen::Text> _text;
  float _animationDuration = 1.0f;  // seconds of the count from 0 to 100

 private:
  static zen::Ref<LoadWindow> _instance;
  zen::Tween _count;
};

}  // namespace Vantrel::UI::Windows
