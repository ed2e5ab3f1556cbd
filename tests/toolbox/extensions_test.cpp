// Scene-object extensions: the tables of cases for the pure helpers, and the helpers over
// objects, transforms, routines, physics and audio.
#include "toolbox/extensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/animation.h"
#include "fixture.h"

// Pins the results of the toolbox helpers, edge cases included. Plain TEST cases compare pure
// functions with expected numbers and start no engine; those on SceneExtensions build small
// hierarchies in a live engine and step it with Frame where an effect has to wait for one. Pinger
// and Listener receive messages sent by method name, and Listener also alters its object's
// components in the middle of a send. Listener's record of calls and the list of kept objects are
// static and outlive single objects, so a test clears the first and compares the second with a
// count taken beforehand.
class Pinger : public zen::Behaviour {
  ZEN_OBJECT(Pinger, zen::Behaviour)
 public:
  int pings = 0;
  void Ping() { ++pings; }
};
// InvokeRealTime is given the method as a string, and this registration is what ties "Ping" to the
// function.
ZEN_REGISTER(Pinger, "Test.Pinger") { t.Method("Ping", &Pinger::Ping); }

// Hears a message and then may change its object's components: add several, destroy
// another receiver or destroy itself.
class Listener : public zen::Behaviour {
  ZEN_OBJECT(Listener, zen::Behaviour)
 public:
  // Shared by all listeners, so it holds the order of calls across objects and keeps the ids of
  // destroyed ones. Clear it before a send whose order is checked.
  inline static std::vector<int> heard;
  int id = 0;
  // How many listeners to add on hearing; they get ids from 100 up, so any that were wrongly
  // called would stand out in the record.
  int addOnHear = 0;
  // A Ref tests false once its target is destroyed, so a listener that is already gone is not
  // destroyed again.
  zen::Ref<Listener> destroyOnHear;
  bool destroySelfOnHear = false;
  // The order matters: the id is recorded first, and destroying itself comes last because no
  // member may be touched after that.
  void Hear() {
    heard.push_back(id);
    for (int i = 0; i < addOnHear; ++i) gameObject().AddComponent<Listener>()->id = 100 + i;
    if (destroyOnHear) zen::DestroyImmediate(destroyOnHear.get());
    if (destroySelfOnHear) zen::DestroyImmediate(this);
  }
};
ZEN_REGISTER(Listener, "Test.Listener") { t.Method("Hear", &Listener::Hear); }

namespace {

using zen::Vec2;
using zen::Vec3;

TEST(Extensions, ClampAngle180WrapsOnce) {
  // One full turn at most is added or taken away: -190 + 360 = 170, but -600 + 360 = -240 stays
  // outside the range. Both -180 and 180 are left as they are.
  const std::pair<float, float> cases[] = {{-190, 170}, {200, -160},  {-600, -240}, {0, 0},
                                           {180, 180},  {-180, -180}, {540, 180}};
  for (auto [in, out] : cases) EXPECT_FLOAT_EQ(CustomExtensions::ClampAngle180(in), out) << in;
}

TEST(Extensions, SnapRoundsHalvesToEven) {
  struct Case {
    float value, snap, expected;
  };
  // The value is divided by the step, rounded and multiplied back: 0.74 / 0.5 = 1.48 rounds to 1
  // and gives 0.5, while 0.76 / 0.5 = 1.52 rounds to 2 and gives 1. Halves go to the even
  // neighbour, so 2.5 gives 2 and 3.5 gives 4.
  const Case cases[] = {{2.5f, 1, 2},        {3.5f, 1, 4},        {-2.5f, 1, -2},
                        {0.74f, 0.5f, 0.5f}, {0.76f, 0.5f, 1.0f}, {7, 5, 5}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(RuntimeExtensionsTools::Snap(c.value, c.snap), c.expected) << c.value << " by " << c.snap;
    EXPECT_FLOAT_EQ(DraggableAttribute::Snap(c.value, c.snap), c.expected);
  }
  EXPECT_EQ(RuntimeExtensionsTools::Snap(Vec3(2.5f, 3.5f, 0.74f), 1), Vec3(2, 4, 1));
}

TEST(Extensions, ComparisonsAndMasks) {
  // Equality is loose: an offset of 0.09 still counts as equal and 0.11 does not.
  EXPECT_TRUE(ExtensionsTools::Vector3Equal(Vec3(0), Vec3(0.09f, 0, 0)));
  EXPECT_FALSE(ExtensionsTools::Vector3Equal(Vec3(0), Vec3(0.11f, 0, 0)));
  struct MaskCase {
    int mask, layer;
    bool expected;
  };
  // Layer numbers wrap at 32, so layer 33 tests the same bit as layer 1. Layer 31 is the sign bit
  // of the int mask and must work too.
  const MaskCase masks[] = {
      {1 << 1, 33, true}, {1 << 1, 1, true}, {1 << 1, 2, false}, {1 << 31, 31, true}, {0, 0, false}};
  for (const auto& c : masks)
    EXPECT_EQ(RuntimeExtensionsTools::Contains(LayerMask{c.mask}, c.layer), c.expected) << c.layer;
  // The first argument is the set and the second the flag looked for in it; DontSave is a
  // combination that includes DontSaveInEditor.
  EXPECT_TRUE(RuntimeExtensionsTools::Contains(HideFlags::DontSave, HideFlags::DontSaveInEditor));
  EXPECT_FALSE(RuntimeExtensionsTools::Contains(HideFlags::HideInHierarchy, HideFlags::DontSave));
  EXPECT_EQ(ExtensionsTools::MathAbs(-0.0f), 0.0f);
  EXPECT_EQ(ExtensionsTools::MathAbs(-3), 3);
}

TEST(Extensions, VectorHelpers) {
  // The vector is a range from x to y. A factor of 2 is held at 1 and gives the upper end, 4.
  EXPECT_FLOAT_EQ(CustomExtensions::LerpXY(Vec2(2, 4), 0.5f), 3);
  EXPECT_FLOAT_EQ(CustomExtensions::LerpXY(Vec2(2, 4), 2), 4);
  // With the reversed range 4..2, both 1 and 3 lie below x and give 4; 9 passes that test, exceeds
  // y and gives 2.
  const struct {
    Vec2 range;
    float t, clamped;
  } clamps[] = {{{2, 4}, 9, 4}, {{2, 4}, 1, 2}, {{2, 4}, 3, 3},
                {{4, 2}, 1, 4}, {{4, 2}, 3, 4}, {{4, 2}, 9, 2}};  // reversed: the lower bound is tested first
  for (auto c : clamps)
    EXPECT_FLOAT_EQ(CustomExtensions::ClampXY(c.range, c.t), c.clamped) << c.range.x << ".." << c.range.y << " " << c.t;
  // The angle is in degrees and turns counter-clockwise. The comparison needs a tolerance because
  // the cosine of 90 degrees is not exactly 0 in floating point.
  Vec2 r = CustomExtensions::Rotate(Vec2(1, 0), 90);
  EXPECT_NEAR(r.x, 0, 1e-6);
  EXPECT_NEAR(r.y, 1, 1e-6);
  // The point is projected onto the segment: (1,5,0) · (4,0,0) / 16 = 0.25, so its distance from
  // the line plays no part.
  EXPECT_FLOAT_EQ(RuntimeExtensionsTools::InverseLerp(Vec3(0), Vec3(4, 0, 0), Vec3(1, 5, 0)), 0.25f);
  // A segment of no length divides by zero, so the result is not a finite number and callers have
  // to rule this case out.
  EXPECT_FALSE(std::isfinite(RuntimeExtensionsTools::InverseLerp(Vec3(1), Vec3(1), Vec3(2))));
  // Points about a millionth apart are treated as one, giving the zero vector instead of a
  // direction made of rounding error.
  EXPECT_EQ(ExtensionsTools::GetDirectionNormalized(Vec3(1), Vec3(1, 1, 1.000001f)), Vec3(0));
  EXPECT_EQ(ExtensionsTools::GetDirectionNormalized(Vec3(0), Vec3(0, 0, 3)), Vec3(0, 0, 1));
}

TEST(Extensions, DirectionalAngleIsClockwiseSeenFromUp) {
  struct Case {
    Vec3 from, to, up;
    float expected;
  };
  // Results run from 0 up towards 360 and are not signed: a quarter turn the other way is 270, not
  // -90. In the fourth row the y parts are dropped first, leaving (0,0,1) and (2,0,0), which are
  // 90 degrees apart.
  const Case cases[] = {
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 90},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, 270},
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 270},
      {{0, 3, 1}, {2, -1, 0}, {0, 1, 0}, 90},  // components along up do not count
      {{0, 0, 1}, {0, 0, 1}, {0, 1, 0}, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(CustomExtensions::DirectionalAngle(c.from, c.to, c.up), c.expected, 1e-3);
}

TEST(Extensions, FindClosestPoints) {
  const Vec3 p(0);
  const std::vector<Vec3> tie{{1, 0, 0}, {-1, 0, 0}};
  EXPECT_EQ(CustomExtensions::FindClosest(p, tie), Vec3(-1, 0, 0));               // the later of two at equal distance
  EXPECT_EQ(CustomExtensions::FindClosest(p, tie, Vec3(1, 1, 0)), std::nullopt);  // not one of the six
  // The direction leaves out the point on the left, which would win the tie without it.
  EXPECT_EQ(CustomExtensions::FindClosest(p, tie, zen::vec3::right), Vec3(1, 0, 0));
  const std::vector<Vec3> around{{0, 5, 0}, {0, -1, 0}, {0, 2, 0}, {0, 0, 0}};
  // Only points above p are candidates, at distances 5 and 2. The point at p itself is nearer but
  // does not lie upwards.
  EXPECT_EQ(CustomExtensions::FindClosest(p, around, zen::vec3::up), Vec3(0, 2, 0));
  EXPECT_EQ(CustomExtensions::FindClosest(p, around), Vec3(0));  // a point at p itself counts
  EXPECT_EQ(CustomExtensions::FindClosest(p, std::vector<Vec3>{}), std::nullopt);
}

class SceneExtensions : public EngineTest {
 protected:
  // Parenting comes before placing, and the position is a world position: a child put at x = 11
  // under a parent at x = 10 has local x = 1. A null parent leaves the object at the root.
  zen::SceneObject* Child(zen::SceneObject* parent, const std::string& name, Vec3 pos = Vec3(0)) {
    auto* go = zen::SceneObject::Create(name);
    if (parent) go->transform().SetParent(&parent->transform());
    go->transform().SetPosition(pos);
    return go;
  }
};

TEST_F(SceneExtensions, FindChildRecursiveIsDepthFirst) {
  auto* root = Child(nullptr, "root");
  auto* a = Child(root, "a");
  auto* grand = Child(a, "target");
  Child(root, "target");
  // The grandchild wins over root's own child of that name, because the branch under a is searched
  // to its end before the next child is looked at.
  EXPECT_EQ(CustomExtensions::FindChildRecursive(root->transform(), "target"), &grand->transform());
  EXPECT_EQ(CustomExtensions::FindChildRecursive(root->transform(), "TARGET"), nullptr);
  // Only descendants are searched, so a parent is not found from its child.
  EXPECT_EQ(CustomExtensions::FindChildRecursive(grand->transform(), "a"), nullptr);
}

TEST_F(SceneExtensions, FindClosestTransforms) {
  auto* me = Child(nullptr, "me", Vec3(0));
  auto* near = Child(nullptr, "near", Vec3(1, 1, 0));
  auto* far = Child(nullptr, "far", Vec3(0, -3, 0));
  // The null entry and the searcher are passed over here, leaving near at about 1.41 and far at 3.
  std::vector<zen::Transform*> others{nullptr, &far->transform(), &me->transform(), &near->transform()};
  EXPECT_EQ(CustomExtensions::FindClosest(me->transform(), others), &near->transform());
  // With itself first, the search never gets past it: nothing else lies at its position.
  std::vector<zen::Transform*> selfFirst{&me->transform(), &far->transform(), &near->transform()};
  EXPECT_EQ(CustomExtensions::FindClosest(me->transform(), selfFirst), &me->transform());
  EXPECT_EQ(CustomExtensions::FindClosest(me->transform(), others, Vec2(0, -1)), &far->transform());
  // Neither object lies to the left, so the result is null and not the nearest one overall.
  EXPECT_EQ(CustomExtensions::FindClosest(me->transform(), others, Vec2(-1, 0)), nullptr);
  std::vector<zen::Transform*> onlyMe{&me->transform()};
  EXPECT_EQ(CustomExtensions::FindClosest(me->transform(), onlyMe), &me->transform());
  // The searcher is returned only when it opens the list; behind a null entry it is skipped and
  // nothing remains.
  std::vector<zen::Transform*> missing{nullptr, &me->transform()};
  EXPECT_EQ(CustomExtensions::FindClosest(me->transform(), missing), nullptr);
}

TEST_F(SceneExtensions, ScaleAroundAndSnapshots) {
  auto* go = Child(nullptr, "t", Vec3(2, 0, 0));
  // The offset from the pivot is scaled along with the object: 2 - 1 = 1, doubled to 2, which puts
  // it at 1 + 2 = 3.
  RuntimeExtensionsTools::ScaleAround(go->transform(), Vec3(1, 0, 0), Vec3(2));
  EXPECT_EQ(go->transform().localPosition(), Vec3(3, 0, 0));
  EXPECT_EQ(go->transform().localScale(), Vec3(2));

  auto* parent = Child(nullptr, "p", Vec3(10, 0, 0));
  auto* child = Child(parent, "c", Vec3(11, 0, 0));
  // A snapshot is local unless the second argument is false. Apply later writes it back in the
  // space it was taken in, so the world one restores x = 11.
  VectorArray local(&child->transform());
  VectorArray world(&child->transform(), false);
  EXPECT_EQ(local.Pos, Vec3(1, 0, 0));
  EXPECT_EQ(world.Pos, Vec3(11, 0, 0));
  child->transform().SetLocalPosition(Vec3(5));
  world.Apply(child->transform());
  EXPECT_EQ(child->transform().position(), Vec3(11, 0, 0));
  // A null transform is accepted and leaves a scale of 0, not 1.
  VectorArray none(nullptr);
  EXPECT_EQ(none.Scale, Vec3(0));
}

TEST_F(SceneExtensions, ComponentsByNameAndInParents) {
  auto* parent = Child(nullptr, "p");
  auto* child = Child(parent, "c");
  auto* pinger = parent->AddComponent<Pinger>();
  // Switched off so that the lookups below have to find components on an inactive object.
  parent->SetActive(false);
  EXPECT_EQ(RuntimeExtensionsTools::GetComponentInParent<Pinger>(child, false), pinger);
  EXPECT_EQ(RuntimeExtensionsTools::GetComponentInParent<Pinger>(nullptr, false), nullptr);
  // An existing component is returned; one is added only when the object has none of that kind.
  // The name is the registered one, and a name that is unknown or is no component gives null.
  EXPECT_EQ(RuntimeExtensionsTools::CheckComponent(parent, "Test.Pinger"), pinger);
  zen::Component* added = RuntimeExtensionsTools::CheckComponent(child, "Test.Pinger");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(child->GetComponent<Pinger>(), added);
  EXPECT_EQ(RuntimeExtensionsTools::CheckComponent(child, "NoSuchKind"), nullptr);
  EXPECT_EQ(RuntimeExtensionsTools::CheckComponent(child, "VectorArray"), nullptr);  // not a component
  EXPECT_EQ(RuntimeExtensionsTools::CheckComponent<Pinger>(child), added);
  auto found = CustomExtensions::FindObjectsAll<Pinger>();  // inactive ones too
  // One on the inactive parent and one on the child; a CheckComponent call that added a second to
  // either would raise the count.
  EXPECT_EQ(found.size(), 2u);
}

TEST_F(SceneExtensions, InvokeRealTimeIgnoresThePause) {
  auto* pinger = Child(nullptr, "p")->AddComponent<Pinger>();
  // Game time stands still from here, so only a timer running on unscaled time can fire.
  engine().SetTimeScale(0);
  CustomExtensions::InvokeRealTime(*pinger, "Ping", 1.0f);
  // 30 frames are half a second, short of the delay; the 40 after them bring it to about 1.17
  // seconds, past it, and the call must happen just once.
  for (int i = 0; i < 30; ++i) engine().Frame(1.0f / 60);
  EXPECT_EQ(pinger->pings, 0);
  for (int i = 0; i < 40; ++i) engine().Frame(1.0f / 60);
  EXPECT_EQ(pinger->pings, 1);
  // Without a delay the method has run before the call returns; no frame is stepped in between.
  CustomExtensions::InvokeRealTime(*pinger, "Ping", 0);  // at once
  EXPECT_EQ(pinger->pings, 2);
}

// The receivers are the components present when the message is sent, each called while it
// still exists.
TEST_F(SceneExtensions, InvokeRealTimeWhileReceiversChangeTheComponents) {
  auto* go = Child(nullptr, "l");
  auto listen = [&](int id) {
    auto* l = go->AddComponent<Listener>();
    l->id = id;
    return l;
  };
  Listener* first = listen(1);
  Listener* second = listen(2);
  Listener* third = listen(3);
  listen(4);
  first->addOnHear = 16;            // the component list grows under the sender
  first->destroySelfOnHear = true;  // and shrinks at the sender's position
  second->destroyOnHear = zen::Ref<Listener>(third);
  Listener::heard.clear();
  CustomExtensions::InvokeRealTime(*first, "Hear", 0);
  // The first listener records itself, adds 16 more and goes; the second destroys the third before
  // its turn; the fourth still hears. The added ones, 100 to 115, were not there at the start and
  // stay silent.
  EXPECT_EQ(Listener::heard, (std::vector<int>{1, 2, 4}));
}

TEST_F(SceneExtensions, OneObjectPerNameSurvives) {
  const std::string name = "kept_" + std::to_string(::getpid());
  // References rather than raw pointers, since the test has to ask afterwards whether the objects
  // still exist.
  zen::Ref<zen::SceneObject> a(Child(nullptr, name)), b(Child(nullptr, name));
  a->AddComponent<DoNotDestroyOnLoad_perName>();
  b->AddComponent<DoNotDestroyOnLoad_perName>();
  engine().Frame(1.0f / 60);
  EXPECT_TRUE(a && b);  // both registered before the first frame
  // The name is already taken when this one arrives, so it is destroyed within the next frame
  // while the two earlier objects stay.
  zen::Ref<zen::SceneObject> later(Child(nullptr, name));
  later->AddComponent<DoNotDestroyOnLoad_perName>();
  engine().Frame(1.0f / 60);
  EXPECT_FALSE(later);
  EXPECT_TRUE(a && b);
}

TEST_F(SceneExtensions, ADuplicateNeverRegistersNorKeepsItsRoot) {
  const std::string name = "single_" + std::to_string(::getpid());
  zen::Ref<zen::SceneObject> kept(Child(nullptr, name));
  kept->AddComponent<DoNotDestroyOnLoad_perName>();
  engine().Frame(1.0f / 60);
  // The list is static and may hold names from other tests, so the check is against this count and
  // not a fixed number.
  const size_t registered = DoNotDestroyOnLoad_perName::list.size();
  zen::Ref<zen::SceneObject> root(Child(nullptr, "holder"));
  // Placed under a parent because keeping an object across loads concerns its root: a duplicate
  // that marked its root before being destroyed would leave the holder behind for good.
  zen::Ref<zen::SceneObject> duplicate(Child(root.get(), name));
  duplicate->AddComponent<DoNotDestroyOnLoad_perName>();
  engine().Frame(1.0f / 60);
  EXPECT_FALSE(duplicate);
  EXPECT_EQ(DoNotDestroyOnLoad_perName::list.size(), registered);
  // The load removes what is not marked as kept, which tells the kept object and the holder apart
  // after the next frame.
  zen::SceneManager::LoadScene("_Maze");
  engine().Frame(1.0f / 60);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(root) << "the duplicate's root was kept across the load";
}

TEST_F(SceneExtensions, MoveDownOntoTheGround) {
  auto* ground = Child(nullptr, "ground", Vec3(0, 0, 0));
  ground->AddComponent<zen::BoxCollider>()->SetSize(Vec3(20, 1, 20));  // top at y = 0.5
  auto* ball = Child(nullptr, "ball", Vec3(0, 5, 0));
  ball->AddComponent<zen::SphereCollider>()->SetRadius(0.5f);

  // Without the collider the object's own position is what lands: the top at 0.5 plus the offset
  // 0.25 gives 0.75.
  CustomExtensions::MoveDown(*ball, false, 0.25f);
  EXPECT_NEAR(ball->transform().position().y, 0.75f, 1e-4);
  ball->transform().SetPosition(Vec3(0, 5, 0));
  // With the collider the radius is added: 0.5 + 0.5 = 1.
  CustomExtensions::MoveDown(*ball, true);  // the collider's lowest point rests on the top
  EXPECT_NEAR(ball->transform().position().y, 1.0f, 1e-4);
  ball->transform().SetPosition(Vec3(0, 5, 0));
  CustomExtensions::MoveDown(*ball, LayerMask{1 << 5});  // the ground's layer is not in the mask
  EXPECT_NEAR(ball->transform().position().y, 5.0f, 1e-4);
  // Mask 1 is layer 0, where the ground is. Top, radius and offset add up to 0.5 + 0.5 + 0.1 =
  // 1.1.
  CustomExtensions::MoveDown(*ball, LayerMask{1}, true, 0.1f);
  EXPECT_NEAR(ball->transform().position().y, 1.1f, 1e-4);

  ball->transform().SetPosition(Vec3(0, 5, 0));
  // Lands the position itself, not the collider, and stops 0.1 above the top: 0.5 + 0.1 = 0.6.
  EXPECT_TRUE(RuntimeExtensionsTools::MoveDownByRaycast(ball->transform()));
  EXPECT_NEAR(ball->transform().position().y, 0.6f, 1e-4);
  // The ground reaches only from -10 to 10 in x, so nothing lies below; the call answers false and
  // must leave the position alone.
  ball->transform().SetPosition(Vec3(100, 5, 0));
  EXPECT_FALSE(RuntimeExtensionsTools::MoveDownByRaycast(ball->transform()));
  EXPECT_EQ(ball->transform().position(), Vec3(100, 5, 0));

  auto* bare = Child(nullptr, "bare", Vec3(0, 5, 0));
  // Resting on the collider requires one, and an object without any is refused with an exception
  // instead of being moved.
  EXPECT_THROW(CustomExtensions::MoveDown(*bare, true), std::invalid_argument);
}

TEST_F(SceneExtensions, RealisticRolloffCurve) {
  auto* source = Child(nullptr, "speaker")->AddComponent<zen::AudioSource>();
  source->minDistance = 1;
  source->maxDistance = 21;
  AudioSourceExtensions::RealisticRolloff(*source);
  EXPECT_EQ(source->rolloffMode, zen::AudioRolloffMode::Custom);
  EXPECT_EQ(source->dopplerLevel, 0.0f);
  EXPECT_EQ(source->spread, 60.0f);
  ASSERT_EQ(source->customRolloffCurve.keys.size(), 3u);
  // The middle key falls a quarter of the way from the near to the far distance: 1 + 20 / 4 = 6.
  // The volume drops from 1 to 0.35 by there and reaches 0 at the far end.
  EXPECT_FLOAT_EQ(source->customRolloffCurve.keys[1].time, 6.0f);
  EXPECT_FLOAT_EQ(source->customRolloffCurve.Evaluate(1), 1.0f);
  EXPECT_FLOAT_EQ(source->customRolloffCurve.Evaluate(6), 0.35f);
  EXPECT_FLOAT_EQ(source->customRolloffCurve.Evaluate(21), 0.0f);
  // An empty list of clips gives null, so the caller has to check before playing.
  EXPECT_EQ(AudioSourceExtensions::Random(std::vector<std::shared_ptr<zen::AudioClip>>{}), nullptr);
}

TEST_F(SceneExtensions, RemoveAllAnimators) {
  auto* a = Child(nullptr, "a");
  auto* b = Child(a, "b");
  a->AddComponent<zen::Animation>();
  b->AddComponent<zen::Animation>();
  // The inactive object must lose its component as well, and both are gone at once, without a
  // frame being stepped.
  b->SetActive(false);
  ComponentUtility::RemoveAllAnimatorsOnScene();
  EXPECT_EQ(a->GetComponent<zen::Animation>(), nullptr);
  EXPECT_EQ(b->GetComponent<zen::Animation>(), nullptr);
}

TEST(Extensions, NumberFormatSeparators) {
  // Sets up the number format, so it has to run before the separators are read.
  RuntimeExtensionsTools::Init();
  EXPECT_EQ(RuntimeExtensionsTools::nfi.NumberGroupSeparator, " ");
  EXPECT_EQ(RuntimeExtensionsTools::nfi.NumberDecimalSeparator, ",");
}

}  // namespace

#include "engine/ui/rect_transform.h"

namespace {
TEST_F(SceneExtensions, SetPivotKeepsTheRectangleInPlace) {
  auto* go = zen::SceneObject::Create("panel");
  auto* rect = go->AddComponent<zen::RectTransform>();
  rect->SetSizeDelta(Vec2(100, 50));
  go->transform().SetLocalScale(Vec3(2, 3, 1));  // the x scale serves both axes
  RuntimeExtensionsTools::SetPivot(rect, Vec2(0, 0));
  EXPECT_EQ(rect->pivot(), Vec2(0, 0));
  // The pivot moves half the size, and the shift is scaled by x = 2 on both axes: -0.5 * 100 * 2 =
  // -100 and -0.5 * 50 * 2 = -50. The y scale of 3 would have given -75.
  EXPECT_EQ(rect->anchoredPosition(), Vec2(-100, -50));
  // A null rectangle must be tolerated; the test passes if the call simply returns.
  RuntimeExtensionsTools::SetPivot(nullptr, Vec2(1, 1));
}
}  // namespace
