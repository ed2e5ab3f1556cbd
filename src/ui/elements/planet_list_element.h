// The level list's elements: PlanetListElement shows one level (header, live planet
// preview, lock or stars, a frame tinted by the level's state) and selects it; the
// controller on the list switches previews off while their elements are scrolled out of
// the viewport, so only visible previews cost rendering time.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "save/runtime_level.h"
#include "ui/elements/stars_output.h"

namespace Vantrel::UI::Elements {

class PlanetListElement final : public zen::Behaviour {
  ZEN_OBJECT(PlanetListElement, zen::Behaviour)
 public:
  static constexpr const char* UI_PLANET_LAYER_MASK = "UI/Planet";

  PlanetListElement();

  // Prepares the element for level `index`: texts, lock state, stars, frame and preview.
  void SetUpObject(int index);
  // An inactive preview root renders nothing and runs nothing.
  void MarkRendering(bool status);
  zen::Toggle* Toggle() const { return _toggle.get(); }

  // Raised with the level index when the toggle turns on.
  zen::Event<int> OnSelect;

  void OnDestroy() override;

  // The preview root, camera and texture (tests and the visibility benchmark).
  zen::SceneObject* renderingGroup() const { return _renderingGroup.get(); }
  const std::shared_ptr<zen::RenderTexture>& renderTexture() const { return _renderTexture; }

  // Authored.
  zen::Ref<zen::Toggle> _toggle;
  zen::Ref<zen::Text> _header;
  zen::Ref<zen::SceneObject> _lock;
  zen::Ref<StarsOutput> _stars;
  zen::Ref<zen::RawImage> _planetView;
  zen::Ref<zen::Image> _selector;
  zen::Color _finished{1.0f, 0.78f, 0.23f, 1};
  zen::Color _available{0.25f, 0.78f, 1.0f, 1};
  zen::Color _locked{0.29f, 0.32f, 0.40f, 1};
  int _renderTextureResolution = 512;

 private:
  zen::SceneObject* CreateRenderGroup();
  void Select(bool value);

  int _index = 0;
  std::optional<Vantrel::Save::LevelData> _data;
  zen::Ref<zen::SceneObject> _renderingGroup;
  std::shared_ptr<zen::RenderTexture> _renderTexture;
};

class ScrollRectObjectsRenderingAutoDisableController final : public zen::Behaviour {
  ZEN_OBJECT(ScrollRectObjectsRenderingAutoDisableController, zen::Behaviour)
 public:
  void OnEnable() override;
  void OnDisable() override;

  void PushElements(std::vector<zen::Ref<PlanetListElement>> elements);
  // Marks every element by whether an edge of it lies inside the viewport.
  void OnScroll(zen::Vec2 position);

  zen::Ref<zen::ScrollRect> _scrollRect;  // authored

 private:
  std::vector<zen::Ref<PlanetListElement>> _elements;
  std::vector<zen::Ref<zen::RectTransform>> _rectTransforms;
  uint64_t _subscription = 0;
};

}  // namespace Vantrel::UI::Elements
