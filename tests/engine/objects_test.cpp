// Destruction (also by a lifetime), weak references, cloning and hierarchy activation.
#include <gtest/gtest.h>

#include "engine/core/destroy_after.h"
#include "engine/core/resources.h"
#include "engine_fixture.h"
#include "probe.h"

namespace zen::testing {
namespace {

TEST_F(EngineTest, RefsReadEmptyOnceTheTargetIsDestroyed) {
  SceneObject* parent = SceneObject::Create("parent");
  SceneObject* child = SceneObject::Create("child");
  child->transform().SetParent(&parent->transform());
  // One reference each to the parent, the child and the child's component, though just the parent
  // is destroyed: all three must read empty afterwards.
  Ref<SceneObject> parentRef(parent), childRef(child);
  Ref<Probe> probe(child->AddComponent<Probe>());
  Destroy(parent);
  EXPECT_TRUE(childRef) << "deferred until the end of the frame";
  engine.Frame(0.02f);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_FALSE(probe);
  EXPECT_EQ(SceneObject::Find("child"), nullptr);
}

TEST_F(EngineTest, DestroyImmediateAndDelayedDestroy) {
  SceneObject* now = SceneObject::Create("now");
  Ref<SceneObject> nowRef(now);
  DestroyImmediate(now);
  EXPECT_FALSE(nowRef);

  Ref<SceneObject> later(SceneObject::Create("later"));
  // The delay is 0.5 s. The first 29 frames bring 0.29 s, the 100 at scale zero add nothing, and
  // the last 25 bring the total to 0.54 s. Both checks stay well away from the limit, so rounding
  // in the summed time cannot tip them.
  Destroy(later.get(), 0.5f);
  Frames(29, 0.01f);
  EXPECT_TRUE(later);
  engine.SetTimeScale(0.0f);
  Frames(100, 0.01f);
  EXPECT_TRUE(later) << "delays count scaled time";
  engine.SetTimeScale(1.0f);
  Frames(25, 0.01f);
  EXPECT_FALSE(later);
}

TEST_F(EngineTest, ALifetimeCountsFromTheObjectsFirstActiveFrame) {
  SceneObject* original = SceneObject::Create("effect");
  // Set on the original, which is never active while frames run. The copy takes the value over and
  // does its own counting.
  original->AddComponent<DestroyAfter>()->delay = 0.5f;
  original->SetActive(false);
  Ref<SceneObject> originalRef(original);
  Frames(100, 0.01f);
  EXPECT_TRUE(originalRef) << "a switched-off object does not count down";
  Ref<SceneObject> copy(Instantiate(*original, Vec3(0), Identity()));
  // The copy of a switched-off object starts switched off too, so it is activated here and its
  // time starts now: alive after 0.45 s, gone after 0.55 s.
  copy->SetActive(true);
  Frames(45, 0.01f);
  EXPECT_TRUE(copy);
  Frames(10, 0.01f);
  EXPECT_FALSE(copy);
  EXPECT_TRUE(originalRef);
}

TEST_F(EngineTest, DestroyingAComponentLeavesTheObject) {
  SceneObject* go = SceneObject::Create("go");
  Ref<Probe> p(go->AddComponent<Probe>());
  Destroy(p.get());
  engine.Frame(0.02f);
  EXPECT_FALSE(p);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  // A transform cannot be removed on its own, since an object is never without one; the request is
  // refused with an exception.
  EXPECT_THROW(DestroyImmediate(&go->transform()), std::invalid_argument);
}

TEST_F(EngineTest, CloneRemapsReferencesInsideTheHierarchyOnly) {
  auto tpl = Resources::Load<Template>("templates/Pair");
  ASSERT_TRUE(tpl);
  SceneObject* outside = SceneObject::Create("outside");
  // A live original with a reference that leaves its hierarchy.
  SceneObject* a = Instantiate(*tpl, Vec3(5, 0, 0), Euler(0, 90, 0));
  // Points the head's target out of the hierarchy before the second clone is made. The copy thus
  // carries both kinds of reference: target leads outside, peer leads to the child.
  a->GetComponent<Probe>()->target = Ref<SceneObject>(outside);
  SceneObject* b = Instantiate(*a, Vec3(0, 0, 0), Identity());

  auto* headA = a->GetComponent<Probe>();
  auto* headB = b->GetComponent<Probe>();
  // The tail is the first child of the pair, so it is reached through the copy's transform and not
  // by a name that both pairs share.
  SceneObject* tailB = &b->transform().GetChild(0)->gameObject();
  EXPECT_EQ(headB->label, "head");
  EXPECT_EQ(headB->target.get(), outside) << "outside references stay";
  EXPECT_EQ(headB->peer.get(), tailB->GetComponent<Probe>()) << "inside references move to the copy";
  // The tail refers upwards to the root object, so remapping has to work from child to parent as
  // well as from parent to child.
  EXPECT_EQ(tailB->GetComponent<Probe>()->target.get(), b);
  EXPECT_NE(headA->peer.get(), headB->peer.get());
  EXPECT_EQ(b->tag(), "pair");
  EXPECT_EQ(b->layer(), 3);
  // The template's own references point into the template; the first clone's to itself.
  EXPECT_EQ(headA->peer.get(), a->transform().GetChild(0)->gameObject().GetComponent<Probe>());
  // Instantiate's position and rotation apply to the new root, and cloning a to another place must
  // leave a where it was.
  EXPECT_FLOAT_EQ(a->transform().position().x, 5.0f);
  // Angles are in degrees. The value comes back through a conversion from the stored rotation, so
  // it is compared with a tolerance.
  EXPECT_NEAR(a->transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(EngineTest, ClonedCreationCallbacksRunDuringTheCall) {
  CallLog().clear();
  auto tpl = Resources::Load<Template>("templates/Pair");
  Instantiate(*tpl, Vec3(0), Identity());
  // The labels already show at "create", so a clone's fields are filled in before its callbacks
  // run. With AddComponent the label can be set only after OnCreate. The head gets both its
  // callbacks before the tail gets its first.
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"head:create", "head:enable", "tail:create", "tail:enable"}));
  EXPECT_FALSE(tpl->root().GetComponent<Probe>()->started()) << "templates never run";
}

TEST_F(EngineTest, ActivationFollowsTheHierarchy) {
  SceneObject* parent = SceneObject::Create("p");
  SceneObject* child = SceneObject::Create("c");
  child->transform().SetParent(&parent->transform());
  parent->SetActive(false);
  // The child's own flag stays on. Its state in the hierarchy also depends on its ancestors, and
  // Find goes by the latter, so it skips the child.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(SceneObject::Find("c"), nullptr);
  // Detaching is enough to bring the child back: no SetActive call is needed once the inactive
  // parent is out of the way.
  child->transform().SetParent(nullptr);
  EXPECT_TRUE(child->activeInHierarchy());
  EXPECT_EQ(SceneObject::Find("c"), child);
}

TEST_F(EngineTest, ObjectsMarkedToSurviveOutliveSceneLoads) {
  engine.Start("First");
  SceneObject* keep = SceneObject::Create("keep");
  // Marked before the load is requested, so that the object is already exempt when the old scene
  // is torn down.
  DontDestroyOnLoad(keep);
  Ref<SceneObject> root(SceneObject::Find("Root"));
  SceneManager::LoadScene("Second");
  engine.Frame(0.02f);
  EXPECT_FALSE(root);
  // Comparing with the old pointer shows that the same object lived on, not that a new one took
  // its name.
  EXPECT_EQ(SceneObject::Find("keep"), keep);
}

// A small family for component lookups: a registered base and subclass, a subclass that
// registers no type of its own, and an interface that is not a component.
class Pinger {
 public:
  virtual ~Pinger() = default;
  virtual int Pong() = 0;
};
class Shape : public Behaviour {
  ZEN_OBJECT(Shape, Behaviour)
};
// Only Shape is named as the registered base. Pinger is a plain C++ base that the type registry is
// not told about.
class Round : public Shape, public Pinger {
  ZEN_OBJECT(Round, Shape)
 public:
  int Pong() override { return 1; }
};
// It inherits Round's registered type, so that type alone cannot tell an Unlisted from a Round.
class Unlisted : public Round {};
ZEN_REGISTER(Shape, "Tests.Shape") {}
ZEN_REGISTER(Round, "Tests.Round") {}

TEST_F(EngineTest, ComponentLookupsFollowTheClassFamily) {
  SceneObject* go = SceneObject::Create("family");
  Shape* shape = go->AddComponent<Shape>();
  // Added before the plain Round on purpose: lookups return the first match in the order of
  // adding, so asking for a Round must give this one.
  Unlisted* unlisted = go->AddComponent<Unlisted>();
  Round* round = go->AddComponent<Round>();
  EXPECT_EQ(go->GetComponent<Shape>(), shape);
  EXPECT_EQ(go->GetComponent<Round>(), unlisted) << "the first component that is a Round";
  EXPECT_EQ(go->GetComponent<Unlisted>(), unlisted);
  // Pinger is the second base, so its part may lie at another address than the object itself. The
  // cast makes the adjustment that the lookup must make too.
  EXPECT_EQ(go->GetComponent<Pinger>(), static_cast<Pinger*>(unlisted));
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(go->GetComponents<Shape>(), (std::vector<Shape*>{shape, unlisted, round}));
  // The plain Round must not be counted, although both share one registered type.
  EXPECT_EQ(go->GetComponents<Unlisted>().size(), 1u);
  EXPECT_EQ(go->GetComponents<Behaviour>().size(), 3u);
  // Once the first match is gone the lookup moves on to the next Round, while Unlisted has no
  // match left.
  DestroyImmediate(unlisted);
  EXPECT_EQ(go->GetComponent<Round>(), round);
  EXPECT_EQ(go->GetComponent<Unlisted>(), nullptr);
}

}  // namespace
}  // namespace zen::testing
