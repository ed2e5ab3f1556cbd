// Canvases lay out and draw again only after a change: every kind of change made through
// the normal path shows in the next frame's quads exactly as a full rebuild draws them,
// and frames without a change neither lay out nor rebuild.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/template.h"
#include "engine/render/draw2d.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "toolbox/reflection.h"
#include "ui/ui_fixture.h"

using zen::Vec2;

namespace {

// Checks that the UI keeps its drawn quads while nothing changes, and that after a change they
// equal what a rebuild from nothing gives. The fixture builds one scene with a widget for each
// kind of change and lets it settle; a test then notes the layout, build and redraw counters,
// makes a change, runs a frame and compares counters and quads. SameQuads is the common yardstick:
// it compares exactly and in drawing order, and looks at the clip rectangle only where a quad is
// clipped. Rebuilt throws the kept quads away, so tests call it last.
bool SameQuads(const std::vector<zen::Quad2D>& a, const std::vector<zen::Quad2D>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const zen::Quad2D &p = a[i], &q = b[i];
    if (p.corners != q.corners || !(p.uv == q.uv) || !(p.color == q.color) || p.texture != q.texture ||
        p.clipped != q.clipped || (p.clipped && !(p.clip == q.clip)))
      return false;
  }
  return true;
}

// A write by name, as content, clones and the toolbox's reflection make: past the setters.
template <class O, class V>
void ByName(O* object, const char* field, V value) {
  // std::any keeps the exact type it was given, so callers pass the field's own type, for example
  // a shared_ptr to Texture instead of one to Texture2D, or 30.0f instead of 30. A failed write is
  // reported here with the field's name, before it could pass for a change that did not show.
  EXPECT_TRUE(ReflectionExtensions::SetFieldOrPropertyValue(field, object, std::any(value), true)) << field;
}

// A one-texel opaque grey texture, enough to make a sprite or raw image differ from an untextured
// one.
std::shared_ptr<zen::Texture2D> Pixel(unsigned char value) {
  unsigned char rgba[4] = {value, value, value, 255};
  return zen::Texture2D::Create(1, 1, zen::TextureFormat::RGBA8, rgba);
}

}  // namespace

// The change table calls TearDown and SetUp again for every row, so SetUp must leave nothing over
// from an earlier scene: the vectors are cleared before they are filled, and the pointers are
// assigned anew.
class CanvasUpdatesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas("Canvas");
    panel = MakeRect("Panel", *canvas, {-400, 0}, {600, 600});
    panelImage = panel->gameObject().AddComponent<zen::Image>();
    other = MakeRect("Other", *canvas, {500, 0}, {400, 400});
    other->gameObject().AddComponent<zen::Image>()->SetColor({0, 0, 1, 1});
    // A child of the panel and inside its area, so it is drawn over the panel image and is hit
    // first by a raycast.
    icon = MakeRect("Icon", *panel, {0, 200}, {100, 100});
    iconImage = icon->gameObject().AddComponent<zen::Image>();
    label = MakeRect("Label", *panel, {0, 100}, {500, 60})->gameObject().AddComponent<zen::Text>();
    label->SetText("Energy: 10/100");
    label->SetFontSize(30);
    raw = MakeRect("Raw", *panel, {-200, -200}, {100, 100})->gameObject().AddComponent<zen::RawImage>();

    row = MakeRect("Row", *panel, {0, 0}, {500, 80});
    rowGroup = row->gameObject().AddComponent<zen::HorizontalLayoutGroup>();
    cells.clear();
    for (int i = 0; i < 3; ++i) {
      auto* cell = MakeRect("Cell" + std::to_string(i), *row, {0, 0}, {100, 60});
      // Red runs 0, 0.3, 0.6, so a change of order among cells of equal size shows in the quads.
      cell->gameObject().AddComponent<zen::Image>()->SetColor({0.3f * static_cast<float>(i), 1, 0, 1});
      cells.push_back(cell);
    }

    // Labels whose sizes the layout reads: a row sizing its children, and a fitted label.
    auto* sized = MakeRect("Sized", *canvas, {0, 400}, {800, 60});
    auto* sizedGroup = sized->gameObject().AddComponent<zen::HorizontalLayoutGroup>();
    // With the group controlling both axes, the words' zero sizes are replaced by sizes taken from
    // their text. That makes a text change here a layout change, unlike one to the plain label.
    sizedGroup->SetChildControlWidth(true);
    sizedGroup->SetChildControlHeight(true);
    sizedLabels.clear();
    for (int i = 0; i < 2; ++i) {
      auto* t = MakeRect("Word" + std::to_string(i), *sized, {0, 0}, {0, 0})->gameObject().AddComponent<zen::Text>();
      t->SetText("Planet");
      sizedLabels.push_back(t);
    }
    auto* fitted = MakeRect("Fitted", *canvas, {600, 300}, {10, 40});
    fittedLabel = fitted->gameObject().AddComponent<zen::Text>();
    fittedLabel->SetText("Credits");
    // On one line the preferred width follows the whole text, so a longer text widens the fitted
    // rectangle.
    fittedLabel->SetWrap(false);
    fitted->gameObject().AddComponent<zen::ContentSizeFitter>()->SetHorizontalFit(zen::FitMode::PreferredSize);
    fitted->gameObject().AddComponent<zen::Image>();  // shows the fitted width

    auto* toggleRect = MakeRect("Toggle", *canvas, {0, -400}, {60, 60});
    toggleRect->gameObject().AddComponent<zen::Image>();
    toggle = toggleRect->gameObject().AddComponent<zen::Toggle>();
    auto* check = MakeRect("Check", *toggleRect, {0, 0}, {40, 40});
    // The mark that shows the toggle's state; switching the toggle on has to change the quads
    // through it.
    toggle->graphic = check->gameObject().AddComponent<zen::Image>();

    auto* sliderRect = MakeRect("Slider", *canvas, {400, -400}, {400, 40});
    slider = sliderRect->gameObject().AddComponent<zen::Slider>();
    auto* fill = MakeRect("Fill", *sliderRect, {0, 0}, {0, 0});
    fill->gameObject().AddComponent<zen::Image>()->SetColor({1, 1, 0, 1});
    slider->fillRect = fill;
    slider->SetValue(0.5f);

    auto* view = MakeRect("View", *canvas, {-400, -400}, {300, 100});
    view->gameObject().AddComponent<zen::RectMask>();
    scroll = view->gameObject().AddComponent<zen::ScrollRect>();
    scroll->vertical = false;
    // The content is 900 wide in a view of 300, which leaves 600 units to scroll and makes its
    // image a clipped quad.
    auto* content = MakeRect("Content", *view, {0, 0}, {900, 100});
    contentImage = content->gameObject().AddComponent<zen::Image>();
    contentImage->SetColor({1, 0, 1, 1});
    scroll->content = content;

    // Fetched on each SetUp, because every scene comes with its own engine and UI system.
    ui = zen::UISystem::Current();
    // Tests read their counters after these frames, so the work of building the scene is not
    // counted as caused by a change.
    Frame();
    Frame();
  }

  // Returns a copy, so a list taken before a change survives the frames that follow.
  std::vector<zen::Quad2D> Quads() { return zen::Draw2D::Current().quads(); }
  // What a rebuild from nothing draws now.
  std::vector<zen::Quad2D> Rebuilt() {
    // The order matters: layout is brought up to date first, then the cached drawing is dropped,
    // and only then is everything drawn. It goes into a Draw2D of its own, which leaves the
    // current one out of it.
    zen::Canvas::ForceUpdateCanvases();
    ui->BeforeSceneUnload();  // drops the layers' cached entries and quads
    zen::Draw2D fresh;
    ui->Draw(fresh);
    return fresh.quads();
  }

  // Borrowed pointers into the scene of the latest SetUp; do not keep copies of them across a
  // TearDown.
  zen::Canvas* canvas = nullptr;
  zen::RectTransform *panel = nullptr, *other = nullptr, *icon = nullptr, *row = nullptr;
  zen::Image *panelImage = nullptr, *iconImage = nullptr;
  zen::Text* label = nullptr;
  std::vector<zen::Text*> sizedLabels;
  zen::Text* fittedLabel = nullptr;
  zen::Image* contentImage = nullptr;
  zen::RawImage* raw = nullptr;
  zen::HorizontalLayoutGroup* rowGroup = nullptr;
  std::vector<zen::RectTransform*> cells;
  zen::Toggle* toggle = nullptr;
  zen::Slider* slider = nullptr;
  zen::ScrollRect* scroll = nullptr;
  zen::UISystem* ui = nullptr;
};

TEST_F(CanvasUpdatesTest, FramesWithoutAChangeNeitherLayOutNorRebuild) {
  // The three counters tell apart the kinds of work: laying out a canvas, building a layer, and
  // redrawing within a layer.
  const int layouts = canvas->layoutCount(), builds = ui->layerBuilds(), redraws = ui->layerRedraws();
  const auto before = Quads();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(canvas->layoutCount(), layouts);
  EXPECT_EQ(ui->layerBuilds(), builds);
  EXPECT_EQ(ui->layerRedraws(), redraws);
  EXPECT_TRUE(SameQuads(Quads(), before)) << "the kept quads are drawn every frame";
  // Two empty lists would also compare equal, so the comparison above needs this to mean
  // something.
  EXPECT_FALSE(Quads().empty());
}

// One row of the table below. The change runs once the scene has settled and the quads from before
// it are noted.
struct ChangeCase {
  const char* name;
  std::function<void()> change;
  bool visible = true;  // changes what is drawn (rotation is not drawn by the UI)
  int frames = 1;       // destruction happens at the end of the frame that asked for it
};

// The table is built once but used on a new scene per row. That works because the lambdas capture
// this and read icon, label and the others when they run; a captured pointer value would refer to
// a scene already torn down.
TEST_F(CanvasUpdatesTest, EveryKindOfChangeShowsInTheNextFrameAsARebuildDrawsIt) {
  // Declared before the table, as some rows capture it by reference. Being local, it is released
  // before the fixture's final TearDown.
  std::shared_ptr<zen::Texture2D> texture;
  const ChangeCase cases[] = {
      {"anchors",
       [this] {
         icon->SetAnchorMin({0, 0});
       }},
      {"anchor max",
       [this] {
         icon->SetAnchorMax({1, 1});
       }},
      {"pivot",
       [this] {
         icon->SetPivot({0, 0});
       }},
      {"position",
       [this] {
         icon->SetAnchoredPosition({50, 50});
       }},
      {"size",
       [this] {
         icon->SetSizeDelta({30, 30});
       }},
      {"size along an axis", [this] { icon->SetSizeWithCurrentAnchors(0, 250); }},
      {"parent's scale",
       [this] {
         panel->transform().SetLocalScale({0.5f, 0.5f, 1});
       }},
      {"rotation",
       [this] {
         // Marked as not visible, so the row skips the check that the quads differ. The layer must
         // still be drawn again and match a rebuild.
         icon->transform().SetLocalEulerAngles({0, 0, 30});
       },
       false, 1},
      {"deactivated", [this] { icon->gameObject().SetActive(false); }},
      {"parent deactivated", [this] { panel->gameObject().SetActive(false); }},
      {"new parent", [this] { icon->transform().SetParent(&other->transform(), false); }},
      {"sibling order", [this] { cells[2]->transform().SetAsFirstSibling(); }},
      {"added element",
       [this] {
         MakeRect("New", *panel, {0, -250}, {50, 50})->gameObject().AddComponent<zen::Image>();
       }},
      {"added graphic", [this] { row->gameObject().AddComponent<zen::Image>(); }},
      {"destroyed element", [this] { zen::Destroy(&icon->gameObject()); }, true, 2},
      {"destroyed graphic", [this] { zen::Destroy(iconImage); }, true, 2},
      {"graphic disabled", [this] { iconImage->SetEnabled(false); }},
      {"text", [this] { label->SetText("Energy: 11/100"); }},
      {"text colour",
       [this] {
         label->SetColor({1, 0, 0, 1});
       }},
      {"text size", [this] { label->SetFontSize(40); }},
      {"text alignment", [this] { label->SetAlignment(zen::TextAnchor::MiddleCenter); }},
      {"text in a row sizing it", [this] { sizedLabels[0]->SetText("Planet Zenthos"); }},
      {"text size in a row sizing it", [this] { sizedLabels[0]->SetFontSize(30); }},
      {"fitted text", [this] { fittedLabel->SetText("Credits: 1200"); }},
      {"image colour",
       [this] {
         iconImage->SetColor({0, 1, 0, 1});
       }},
      {"clipped image colour",
       [this] {
         contentImage->SetColor({0, 1, 1, 1});
       }},
      {"hidden by its colour",
       [this] {
         // Hidden by alpha alone: the graphic stays enabled and its object active.
         iconImage->SetColor({1, 1, 1, 0});
       }},
      {"image sprite", [&, this] { iconImage->SetSprite(texture = Pixel(200)); }},
      {"image fill",
       [&, this] {
         iconImage->SetSprite(texture = Pixel(200));
         iconImage->SetBorder({1, 1, 1, 1});
         // This frame uses up the sprite and border changes. The change of the centre fill then
         // stands alone and has to cause the next redraw by itself.
         Frame();
         iconImage->SetFillCenter(false);
       }},
      {"raw image texture", [&, this] { raw->SetTexture(texture = Pixel(200)); }},
      {"raw image uv",
       [&, this] {
         raw->SetTexture(texture = Pixel(200));
         // As with the fill, the texture is drawn first so that the new uv rectangle must be
         // noticed on its own.
         Frame();
         raw->SetUvRect({0, 0, 0.5f, 0.5f});
       }},
      {"layout spacing", [this] { rowGroup->SetSpacing(30); }},
      {"layout alignment", [this] { rowGroup->SetChildAlignment(zen::TextAnchor::MiddleRight); }},
      {"layout group disabled", [this] { rowGroup->SetEnabled(false); }, false},  // the cells stay put
      {"toggle on", [this] { toggle->SetIsOn(true); }},
      {"slider value", [this] { slider->SetValue(0.8f); }},
      {"control disabled", [this] { toggle->interactable = false; }},
      {"scroll position", [this] { scroll->SetHorizontalNormalizedPosition(1); }},
      {"screen size", [] { zen::Screen::SetSize(1280, 720); }},
      {"canvas scaling",
       [this] {
         // Assigned directly instead of through a setter, so the canvas has to notice the new
         // value itself. The toggle's interactable above is the same kind of change.
         canvas->referenceResolution = {1280, 720};
       }},
      {"position by name", [this] { ByName(icon, "anchoredPosition", Vec2(50, 50)); }},
      {"image colour by name", [this] { ByName(iconImage, "color", zen::Color(0, 1, 0, 1)); }},
      {"image sprite by name",
       [&, this] { ByName(iconImage, "sprite", std::shared_ptr<zen::Texture>(texture = Pixel(200))); }},
      {"raw image texture by name",
       [&, this] { ByName(raw, "texture", std::shared_ptr<zen::Texture>(texture = Pixel(200))); }},
      {"text by name", [this] { ByName(label, "text", std::string("Energy: 12/100")); }},
      {"text size by name", [this] { ByName(label, "fontSize", 40); }},
      {"text alignment by name", [this] { ByName(label, "alignment", zen::TextAnchor::MiddleCenter); }},
      {"fitted text by name", [this] { ByName(fittedLabel, "text", std::string("Credits: 1200")); }},
      {"layout spacing by name", [this] { ByName(rowGroup, "spacing", 30.0f); }},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    texture.reset();  // belongs to the engine that is going
    // In the first round this ends the scene that the test framework set up; the scene of the last
    // round is left for its own TearDown.
    TearDown();
    SetUp();
    // The two counters are summed because a change may take either path: a layer build or a
    // lighter redraw. The row only demands that one of them happened.
    const int builds = ui->layerBuilds() + ui->layerRedraws();
    const auto before = Quads();
    c.change();
    for (int i = 0; i < c.frames; ++i) Frame();
    // Must be taken before Rebuilt, which drops the kept drawing.
    const auto after = Quads();
    EXPECT_GT(ui->layerBuilds() + ui->layerRedraws(), builds) << "drawn again";
    if (c.visible) {
      EXPECT_FALSE(SameQuads(after, before)) << "the change shows";
    }
    EXPECT_TRUE(SameQuads(after, Rebuilt())) << "drawn as a rebuild draws it";
  }
}

TEST_F(CanvasUpdatesTest, ALookChangeDrawsOneGraphicAgainWithoutALayout) {
  const int layouts = canvas->layoutCount(), builds = ui->layerBuilds(), redraws = ui->layerRedraws();
  iconImage->SetColor({0, 1, 0, 1});
  // Both changes fall in the same frame and touch different graphics of the same canvas.
  label->SetText("Energy: 12/100");  // no layout reads this label's sizes
  Frame();
  EXPECT_EQ(canvas->layoutCount(), layouts);
  EXPECT_EQ(ui->layerBuilds(), builds);
  // One redraw covers both graphics, so the counter rises by 1 and not by 2, and the layer is not
  // built again.
  EXPECT_EQ(ui->layerRedraws(), redraws + 1);
  EXPECT_TRUE(SameQuads(Quads(), Rebuilt()));
}

TEST_F(CanvasUpdatesTest, ANestedCanvasJoiningTheParentLayerIsDrawnOnce) {
  auto* sub = panel->gameObject().AddComponent<zen::Canvas>();
  // Sorting on its own puts the panel and its children in a layer apart from the parent canvas.
  sub->overrideSorting = true;
  sub->sortingOrder = 5;
  Frame();
  const auto layered = Quads();
  sub->overrideSorting = false;
  Frame();
  // Only the number is compared with the layered state, as joining the parent may change the
  // drawing order. Quads left behind in the old layer would make the number larger.
  EXPECT_EQ(Quads().size(), layered.size());
  EXPECT_TRUE(SameQuads(Quads(), Rebuilt()));
}

TEST_F(CanvasUpdatesTest, RaycastsAfterADestroyFindNoDestroyedGraphic) {
  // The screen's centre is (960, 540). The panel lies 400 left of it and the icon 200 further
  // along y, which gives (560, 740).
  const Vec2 iconCentre(960 - 400, 540 + 200);
  ASSERT_EQ(ui->Raycast(iconCentre), iconImage);
  zen::Destroy(&icon->gameObject());
  // A single frame: the icon goes at its end and no later frame draws the layer again. The raycast
  // must therefore cope with a graphic destroyed since the last drawing, and falls through to the
  // panel, whose 600 by 600 area also covers the point.
  Frame();
  EXPECT_EQ(ui->Raycast(iconCentre), panelImage);
}

TEST_F(CanvasUpdatesTest, ChangesToOneCanvasLeaveAnotherOneBuilt) {
  auto* hud = MakeCanvas("Hud", 1);
  auto* gauge = MakeRect("Gauge", *hud, {0, 450}, {800, 40});
  gauge->gameObject().AddComponent<zen::Image>();
  Frame();
  // Layouts are counted per canvas, layer builds for the whole UI system.
  const int menuLayouts = canvas->layoutCount(), hudLayouts = hud->layoutCount();
  const int builds = ui->layerBuilds();
  for (int i = 1; i <= 5; ++i) {
    // The widths go 700, 600, 500, 400, 300. Starting at i = 1 makes the first step a real change
    // from 800.
    gauge->SetSizeDelta({800.0f - 100.0f * static_cast<float>(i), 40});
    Frame();
  }
  EXPECT_EQ(canvas->layoutCount(), menuLayouts);
  EXPECT_EQ(hud->layoutCount(), hudLayouts + 5);
  // Since the count covers both canvases, exactly five means that the menu's layer was not built
  // along with the other one.
  EXPECT_EQ(ui->layerBuilds(), builds + 5);
  EXPECT_TRUE(SameQuads(Quads(), Rebuilt()));
}
