// PlanetListElement and ScrollRectObjectsRenderingAutoDisableController.
#include "ui/elements/planet_list_element.h"

#include <fmt/format.h>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "save/save_file.h"
#include "toolbox/registry.h"
#include "ui/windows/base/errors.h"
#include "ui/windows/required_field.h"

using Vantrel::UI::Elements::PlanetListElement;
using Vantrel::UI::Elements::ScrollRectObjectsRenderingAutoDisableController;

// Builds one level entry from the save file and films its planet live: a camera of its own renders
// a template instance into a texture that the entry's raw image displays. SetUpObject reads the
// save, fills the widgets and creates the preview; from then on the toggle reports selections
// through OnSelect. The controller receives entries through PushElements and, when enabled or
// scrolled, compares their edges with the viewport and switches each preview root through
// MarkRendering. Entry and preview are separate scene objects, so OnDestroy has to tear the
// preview down itself.
ZEN_REGISTER(PlanetListElement, "Vantrel.UI.Elements.PlanetListElement") {
  t.Field("_toggle", &PlanetListElement::_toggle, zen::kPrivate);
  t.Field("_header", &PlanetListElement::_header, zen::kPrivate);
  t.Field("_lock", &PlanetListElement::_lock, zen::kPrivate);
  t.Field("_stars", &PlanetListElement::_stars, zen::kPrivate);
  t.Field("_planetView", &PlanetListElement::_planetView, zen::kPrivate);
  t.Field("_selector", &PlanetListElement::_selector, zen::kPrivate);
  t.Field("_finished", &PlanetListElement::_finished, zen::kPrivate);
  t.Field("_available", &PlanetListElement::_available, zen::kPrivate);
  t.Field("_locked", &PlanetListElement::_locked, zen::kPrivate);
  t.Field("_renderTextureResolution", &PlanetListElement::_renderTextureResolution, zen::kPrivate);
}
ZEN_REGISTER(ScrollRectObjectsRenderingAutoDisableController,
             "Vantrel.UI.Elements.ScrollRectObjectsRenderingAutoDisableController") {
  t.Field("_scrollRect", &ScrollRectObjectsRenderingAutoDisableController::_scrollRect, zen::kPrivate);
}

namespace Vantrel::UI::Elements {

namespace {
using Vantrel::Save::SaveFile;
using Vantrel::UI::Windows::RequireSaveFile;
using Vantrel::UI::Windows::Base::NullReferenceError;

// Previews stand side by side in one world, so the spacing must exceed what a single camera can
// see. With a 45 degree field of view, a far plane of 3 and a square picture, a camera reaches
// about 3 * tan(22.5 degrees) = 1.24 units to each side, well short of a neighbour 10 units away.
constexpr float kPreviewSpacing = 10.0f;
constexpr float kPreviewScale = 0.01f;
constexpr zen::Vec3 kCameraOffset{0, 0, -2};
constexpr int kDepthBits = 16;

constexpr const char* kName = "PlanetListElement";

}  // namespace

// ---- PlanetListElement ---------------------------------------------------------------------------
PlanetListElement::PlanetListElement() {
  OnSelect.Subscribe([](int) {});
}

void PlanetListElement::SetUpObject(int index) {
  const SaveFile& save = RequireSaveFile();
  _data.reset();
  if (const Vantrel::Save::LevelData* found = save.LevelData().Find(index)) _data.emplace(*found);
  _index = index;
  bool available = save.IsAvailable(index);
  zen::Toggle& toggle = Vantrel::UI::Windows::Require(_toggle, kName, "_toggle");
  toggle.interactable = available;
  toggle.onValueChanged.Subscribe(this, &PlanetListElement::Select);
  // Needs _index, set above. A missing registry, index or template throws from here, before
  // header, lock, stars and frame are touched, so those keep their earlier state.
  _renderingGroup = CreateRenderGroup();
  Vantrel::UI::Windows::Require(_header, kName, "_header").SetText(fmt::format("Planet {0}", index + 1));
  Vantrel::UI::Windows::Require(_lock, kName, "_lock").SetActive(!available);
  StarsOutput& stars = Vantrel::UI::Windows::Require(_stars, kName, "_stars");
  stars.gameObject().SetActive(available);
  // Locked wins over a saved record: an unavailable level gets the locked tint even if the save
  // holds data for it. An available level counts as finished once it has a record.
  Vantrel::UI::Windows::Require(_selector, kName, "_selector")
      .SetColor(!available ? _locked
                : _data    ? _finished
                           : _available);
  if (available) stars.ShowStars(_data ? _data->stars : StarsOutput::StarsCount::Zero);
  gameObject().SetName(fmt::format("Element {0}", index));
}

zen::SceneObject* PlanetListElement::CreateRenderGroup() {
  PlanetsDB* db = PlanetsDB::Instance();
  if (!db || _index < 0 || static_cast<size_t>(_index) >= db->UIPlanets.size())
    throw NullReferenceError(fmt::format("PlanetsDB.UIPlanets has no preview for level {0}.", _index));
  const std::string& path = db->UIPlanets[static_cast<size_t>(_index)].value;
  auto planetTemplate = zen::Resources::Load<zen::Template>(path);
  if (!planetTemplate)
    throw NullReferenceError(fmt::format("No preview template at '{0}' for level {1}.", path, _index));
  zen::SceneObject* root = zen::SceneObject::Create(fmt::format("Planet View ({0})", _index));
  zen::SceneObject* planet = zen::Instantiate(*planetTemplate, &root->transform());
  planet->transform().SetPosition(zen::vec3::zero);
  planet->transform().SetLocalScale(zen::Vec3(kPreviewScale));

  _renderTexture = zen::RenderTexture::Make(_renderTextureResolution, _renderTextureResolution, kDepthBits);
  // A target the driver refuses is tried again at its first drawing; the level is named here
  // so that a blank preview can be told from the others.
  if (!_renderTexture->Create()) zen::LogWarning("menu", "the preview of level {} has no render target yet", _index);

  zen::SceneObject* cameraObject = zen::SceneObject::Create("Camera " + gameObject().name());
  auto* camera = cameraObject->AddComponent<zen::Camera>();
  camera->targetTexture = _renderTexture;
  camera->clearFlags = zen::CameraClearFlags::SolidColor;
  // The camera draws this one layer and nothing here assigns it, so a preview template must
  // already be authored on it to appear.
  camera->cullingMask = zen::Layers::GetMask({UI_PLANET_LAYER_MASK});
  camera->nearClipPlane = 0.01f;
  camera->farClipPlane = 3.0f;
  camera->fieldOfView = 45.0f;
  cameraObject->transform().SetParent(&root->transform(), true);
  cameraObject->transform().SetPosition(kCameraOffset);

  Vantrel::UI::Windows::Require(_planetView, kName, "_planetView").SetTexture(_renderTexture);
  // Moved last, so that planet and camera, both placed in world space around the origin, travel
  // along and keep their distance. For level 3 the planet ends at x = 30 and the camera at (30, 0,
  // -2).
  root->transform().SetPosition({static_cast<float>(_index) * kPreviewSpacing, 0, 0});
  return root;
}

// Does nothing while there is no preview root, so a status given before SetUpObject is lost; set
// an entry up before handing it to the controller.
void PlanetListElement::MarkRendering(bool status) {
  if (zen::SceneObject* root = _renderingGroup.get()) root->SetActive(status);
}

void PlanetListElement::Select(bool value) {
  if (value) OnSelect.Raise(_index);
}

void PlanetListElement::OnDestroy() {
  // The preview lives at the top level of the scene; it goes with its element, and so
  // does the texture's GPU side, so nothing outlives a menu visit.
  if (zen::SceneObject* root = _renderingGroup.get()) zen::Destroy(root);
  if (_renderTexture) _renderTexture->Release();
  if (zen::RawImage* view = _planetView.get()) view->SetTexture(nullptr);
  _renderTexture.reset();
}

// ---- ScrollRectObjectsRenderingAutoDisableController ----------------------------------------------
// The controller lives on the level list, so it is disabled while the list is hidden (behind
// the splash, or closed while a level loads): no preview renders then, for nobody sees one,
// and showing the list again marks what its viewport shows.
void ScrollRectObjectsRenderingAutoDisableController::OnEnable() {
  if (zen::ScrollRect* scroll = _scrollRect.get())
    _subscription = scroll->onValueChanged.Subscribe([this](zen::Vec2 position) { OnScroll(position); });
  // OnScroll ignores its argument and reads the content's position itself, so any value forces a
  // fresh pass. With no entries yet the pass is skipped, because it throws when the scroll rect or
  // its content is missing.
  if (!_elements.empty()) OnScroll({0, 0});
}

void ScrollRectObjectsRenderingAutoDisableController::OnDisable() {
  if (zen::ScrollRect* scroll = _scrollRect.get()) scroll->onValueChanged.Unsubscribe(_subscription);
  _subscription = 0;
  for (const auto& element : _elements)
    if (PlanetListElement* e = element.get()) e->MarkRendering(false);
}

void ScrollRectObjectsRenderingAutoDisableController::PushElements(std::vector<zen::Ref<PlanetListElement>> elements) {
  _elements = std::move(elements);
  _rectTransforms.clear();
  _rectTransforms.reserve(_elements.size());
  for (const auto& element : _elements) {
    auto* rect = element ? element->GetComponent<zen::RectTransform>() : nullptr;
    if (element && !rect)
      throw Vantrel::UI::Windows::Base::InvalidCastError(element->name() + " has no RectTransform.");
    // A null entry still gets a null slot, since OnScroll pairs both arrays by index.
    _rectTransforms.emplace_back(rect);
  }
  OnScroll({0, 0});
}

void ScrollRectObjectsRenderingAutoDisableController::OnScroll(zen::Vec2) {
  if (!_scrollRect || !_scrollRect->content)
    throw NullReferenceError("ScrollRectObjectsRenderingAutoDisableController._scrollRect has no content.");
  zen::ScrollRect& scroll = *_scrollRect;
  const float c = scroll.content->anchoredPosition().x;
  const float w = scroll.viewRect()->rect().width;
  for (size_t i = 0; i < _elements.size(); ++i) {
    PlanetListElement* element = _elements[i].get();
    zen::RectTransform* rect = _rectTransforms[i].get();
    if (!element || !rect) continue;
    const float x = rect->anchoredPosition().x, s = rect->sizeDelta().x;
    const float left = x - 0.5f * s, right = x + 0.5f * s;
    // The viewport covers -c to w - c in content coordinates. With c = -300 and w = 800 that is
    // 300 to 1100: an entry at x = 250, 200 wide, spans 150 to 350 and renders, while one at x =
    // 150 ends at 250 and does not. Testing edges alone relies on entries being narrower than the
    // viewport, and x must be the entry's centre.
    const bool visible = (-c < left && left < w - c) || (-c < right && right < w - c);
    element->MarkRendering(visible);
  }
}

}  // namespace Vantrel::UI::Elements
