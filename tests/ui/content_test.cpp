// UI described in content: the toolkit's and the window framework's authored fields,
// references between them, and clones that keep those references inside the copy.
#include <gtest/gtest.h>

#include "engine/core/template.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui/ui_fixture.h"
#include "ui/windows/base/windows_manager.h"

namespace {

// Loads a small authored menu from JSON, instantiates it twice and checks that fields, enums and
// references arrive in the components; a second test checks that a misspelt field is refused.
// References are written as a path from the menu's root plus a component type, and the empty path
// in the toggle's group means the root itself. Enums are written as numbers: movementType 2 is
// read back as Clamped and alignment 4 as MiddleCenter. The slider's value lies outside its range
// on purpose of the clamping check.
const char* kMenu = R"({
  "name": "Menu",
  "components": [{"type": "Canvas", "matchWidthOrHeight": 0.5},
                 {"type": "ToggleGroup", "allowSwitchOff": true}],
  "children": [
    {"name": "List", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]},
       {"type": "RectMask"},
       {"type": "ScrollRect", "content": {"ref": "List/Content", "component": "RectTransform"},
        "vertical": false, "movementType": 2}],
     "children": [
       {"name": "Content", "components": [
          {"type": "RectTransform", "pivot": [0, 0.5]},
          {"type": "HorizontalLayoutGroup", "spacing": 12, "padding": {"left": 10, "top": 4}},
          {"type": "ContentSizeFitter", "horizontalFit": 2}]}]},
    {"name": "Pick", "components": [
       {"type": "Image", "color": "#FF000080"},
       {"type": "Toggle", "isOn": true, "group": {"ref": "", "component": "ToggleGroup"}}]},
    {"name": "Volume", "components": [
       {"type": "Image"},
       {"type": "Slider", "minValue": 0, "maxValue": 2, "value": 5, "wholeNumbers": true}]},
    {"name": "Title", "components": [{"type": "Text", "text": "Planet 1", "fontSize": 40, "alignment": 4}]},
    {"name": "Windows", "components": [
       {"type": "Vantrel.UI.Windows.Base.WindowsManager", "_windows": [], "_startWindow": null}]}
  ]
})";

// No frame is stepped, so everything checked here must already hold when Instantiate returns.
TEST_F(UiTest, AuthoredUiLoadsWithItsReferencesAndClonesKeepThemInside) {
  auto tmpl = zen::Template::FromJson(zen::Json::parse(kMenu), "menu.json");
  // One template gives both copies. The second round would fail if its references led to the
  // template's or the first copy's objects.
  for (int copy = 0; copy < 2; ++copy) {
    zen::SceneObject* menu = zen::Instantiate(*tmpl);
    auto* canvas = menu->GetComponent<zen::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 0.5f);
    auto* list = menu->transform().Find("List");
    auto* scroll = list->gameObject().GetComponent<zen::ScrollRect>();
    auto* content = list->Find("Content")->gameObject().GetComponent<zen::RectTransform>();
    EXPECT_EQ(scroll->content.get(), content);  // the copy's own content
    EXPECT_FALSE(scroll->vertical);
    EXPECT_EQ(scroll->movementType, zen::MovementType::Clamped);
    auto* row = content->gameObject().GetComponent<zen::HorizontalLayoutGroup>();
    EXPECT_EQ(row->padding().left, 10);
    EXPECT_EQ(row->padding().top, 4);
    EXPECT_FLOAT_EQ(row->spacing(), 12);

    auto* pick = menu->transform().Find("Pick")->gameObject().GetComponent<zen::Toggle>();
    EXPECT_TRUE(pick->isOn());
    EXPECT_EQ(pick->group(), menu->GetComponent<zen::ToggleGroup>());
    // The toggle is authored as on, and its group must already know it without a call to SetIsOn.
    EXPECT_EQ(pick->group()->ActiveToggles(), std::vector<zen::Toggle*>{pick});
    // The content names no target graphic, so this one was found by the toggle: the Image beside
    // it. Its colour ends in hexadecimal 80, which is 128 of 255.
    EXPECT_FLOAT_EQ(pick->targetGraphic->color().a, 128.0f / 255.0f);

    auto* volume = menu->transform().Find("Volume")->gameObject().GetComponent<zen::Slider>();
    EXPECT_FLOAT_EQ(volume->value(), 2.0f);  // clamped to the range
    auto* title = menu->transform().Find("Title")->gameObject().GetComponent<zen::Text>();
    EXPECT_EQ(title->text(), "Planet 1");
    EXPECT_EQ(title->alignment(), zen::TextAnchor::MiddleCenter);
    // The type is written in the content with dots between its namespaces and must resolve to this
    // C++ class.
    EXPECT_NE(
        menu->transform().Find("Windows")->gameObject().GetComponent<Vantrel::UI::Windows::Base::WindowsManager>(),
        nullptr);
  }
}

TEST_F(UiTest, AnUnknownUiFieldIsAContentError) {
  zen::Json j = zen::Json::parse(R"({"name": "X", "components": [{"type": "Slider", "maxValue": 1, "maxValu": 2}]})");
  // Caught by hand, because the test also looks into the message.
  try {
    zen::Template::FromJson(j, "bad.json");
    // Reached only if loading succeeds. An exception of another type is not caught here and fails
    // the test through the framework.
    FAIL();
  } catch (const zen::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("maxValu"), std::string::npos) << e.what();
  }
}

}  // namespace
