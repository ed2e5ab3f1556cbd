// The menus' star backdrop: opaque sky cells that cover the whole rect once (a gap would
// show the clear colour, an overlap nothing, but both are a wrong tiling), darker at the
// top, and stars inside the rect, tinted by the graphic's colour.
#include "ui/elements/star_backdrop.h"

#include <gtest/gtest.h>

#include "engine/render/draw2d.h"
#include "ui/ui_fixture.h"

namespace {

using Vantrel::UI::Elements::StarBackdrop;

// Stretches the backdrop over a full-screen canvas, runs one frame and checks the list of 2D quads
// that frame queued, so no pixels are read. Drawn does the setup and returns the quads by value.
// One test checks their geometry under a white tint, the other checks the colours under a tint
// with no green.
class StarBackdropTest : public UiTest {
 protected:
  std::vector<zen::Quad2D> Drawn(const zen::Color& tint) {
    auto* canvas = MakeCanvas("Canvas");
    auto* rect = MakeRect("Sky", *canvas, {0, 0}, {0, 0}, {0, 0});
    rect->SetAnchorMax({1, 1});
    auto* sky = rect->gameObject().AddComponent<StarBackdrop>();
    sky->raycastTarget = false;
    sky->SetColor(tint);
    Frame();
    return zen::Draw2D::Current().quads();
  }
};

float Brightness(const zen::Color& c) { return c.r + c.g + c.b; }

TEST_F(StarBackdropTest, SkyCellsTileTheScreenOnceAndStarsLieOnIt) {
  const std::vector<zen::Quad2D> quads = Drawn(zen::Color(1, 1, 1, 1));
  std::vector<const zen::Quad2D*> cells, stars;
  // Only stars carry a texture, so an untextured quad counts as a sky cell.
  for (const zen::Quad2D& q : quads) (q.texture ? stars : cells).push_back(&q);
  ASSERT_FALSE(cells.empty());
  EXPECT_GT(stars.size(), 100u);
  // The fractional step samples 0.5, 7.8, 15.1 and so on, which keeps most points off cell edges.
  for (float y = 0.5f; y < 1080; y += 7.3f)
    for (float x = 0.5f; x < 1920; x += 7.3f) {
      int covering = 0;
      for (const zen::Quad2D* c : cells) {
        const zen::Rect r{c->corners[0].x, c->corners[0].y, c->corners[2].x - c->corners[0].x,
                          c->corners[2].y - c->corners[0].y};
        covering += r.Contains({x, y}) ? 1 : 0;
      }
      ASSERT_EQ(covering, 1) << "at " << x << "," << y;
    }
  float top = 0, bottom = 0;
  for (const zen::Quad2D* c : cells) {
    for (const zen::Color& corner : c->cornerColors) EXPECT_EQ(corner.a, 1.0f);
    // Y grows upwards: corner 2 is a cell's upper right, corner 0 its lower left.
    if (c->corners[2].y >= 1080) top += Brightness(c->cornerColors[2]);
    if (c->corners[0].y <= 0) bottom += Brightness(c->cornerColors[0]);
  }
  EXPECT_LT(top, bottom);
  for (const zen::Quad2D* s : stars) {
    const zen::Vec2 centre = (s->corners[0] + s->corners[2]) * 0.5f;
    EXPECT_TRUE(zen::Rect({0, 0, 1920, 1080}).Contains(centre));
    EXPECT_LT(s->corners[2].x - s->corners[0].x, 20.0f);
  }
}

TEST_F(StarBackdropTest, TheColourTintsSkyAndStars) {
  const std::vector<zen::Quad2D> quads = Drawn(zen::Color(1, 0, 1, 1));
  ASSERT_FALSE(quads.empty());
  for (const zen::Quad2D& q : quads) {
    // The final colour is the quad's colour times the corner's, so the tint may sit in either
    // factor.
    EXPECT_EQ(q.color.g * q.cornerColors[0].g, 0.0f);
    EXPECT_GT(q.color.b * q.cornerColors[0].b, 0.0f);
  }
}

}  // namespace
