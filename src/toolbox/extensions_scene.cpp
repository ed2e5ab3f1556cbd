// Scene-object extensions over objects, transforms, routines and the platform layers.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/animation.h"
#include "toolbox/extensions.h"

namespace {

// Expects a non-null obj. A null pointer would pass each dynamic_cast as null and then be
// dereferenced by the last return, so both logging callers test it first.
std::string Describe(const zen::Object* obj) {
  if (auto* go = dynamic_cast<const zen::SceneObject*>(obj)) return go->name() + " (SceneObject)";
  if (auto* c = dynamic_cast<const zen::Component*>(obj)) return c->name() + " (" + c->GetType().name + ")";
  if (auto* a = dynamic_cast<const zen::Asset*>(obj)) return a->name() + " (" + a->GetType().name + ")";
  return obj->GetType().name;
}

// Calls the operation `name` on every behaviour of the object that has one without
// arguments. The operation may add or destroy components, so the receivers are taken
// beforehand and each is called only while it still exists.
void SendMessage(zen::SceneObject& go, const std::string& name) {
  std::vector<zen::Ref<zen::Component>> receivers;
  receivers.reserve(go.components().size());
  for (auto& c : go.components()) receivers.emplace_back(c.get());
  bool received = false;
  for (auto& ref : receivers) {
    zen::Component* c = ref.get();
    if (!c) continue;
    const zen::TypeInfo* declaring = nullptr;
    const zen::MethodInfo* m = c->GetType().FindMethod(name, &declaring);
    // An operation that takes arguments counts as not found, because the call below passes an
    // empty argument list.
    if (!m || m->arity != 0) continue;
    // The method may be declared in a base type, so the object pointer is first turned into the
    // component's own type and then moved up to the declaring type. Invoking with the unadjusted
    // pointer could address the wrong subobject.
    m->invoke(c->GetType().Upcast(c->GetType().fromObject(c), *declaring), {});
    received = true;
  }
  // After the receivers are collected, go is read again only here, when no operation has run, so
  // an operation that destroys the object does not lead to a use of go afterwards.
  if (!received) zen::LogWarning("toolbox", "'{}' has no operation '{}' to invoke", go.name(), name);
}

// The parameters are taken by value because the routine is suspended across frames and would
// outlive references to the caller's arguments.
zen::Routine InvokeAfterRealTime(zen::Ref<zen::Behaviour> behaviour, std::string functionName, float delay) {
  float elapsed = 0;
  // Each pass adds the frame's unscaled time before waiting, so changes to the time scale do not
  // stretch the delay. With delay 0.05 and frames of 0.02, elapsed goes 0.02, 0.04, 0.06, which
  // makes three waits. A delay of zero or less skips the loop and does not wait.
  while (elapsed < delay) {
    elapsed += zen::Time::unscaledDeltaTime();
    co_await zen::next_frame();
  }
  // The behaviour may have been destroyed during the waits; the message is then dropped silently.
  if (behaviour) SendMessage(behaviour->gameObject(), functionName);
}

// The ray of the MoveDown helpers; on a hit places `go` `lift` above the hit point.
bool CastDown(zen::SceneObject& go, const std::optional<zen::Vec3>& direction, int mask, zen::RaycastHit& hit) {
  // Only casts, from the object's position and along world down when no direction is given. The
  // MoveDown overloads work out the height and move the object.
  return zen::Physics::Raycast(go.transform().position(), direction.value_or(zen::vec3::down), hit, zen::kInfinity,
                               mask);
}

// Throws instead of returning null, so callers can use the bounds directly. They call it after a
// hit, so an object without a collider raises nothing when the ray misses.
zen::Collider& RequireCollider(zen::SceneObject& go) {
  auto* collider = go.GetComponent<zen::Collider>();
  if (!collider) throw std::invalid_argument("'" + go.name() + "' has no collider to rest on");
  return *collider;
}

}  // namespace

// ---- CustomExtensions ----------------------------------------------------------------------
void CustomExtensions::DebugNull(const zen::Object* obj) {
  if (obj)
    zen::LogInfo("toolbox", "{} NOT null", Describe(obj));
  else
    zen::LogInfo("toolbox", " is null");
}

// Copies colour, intensity and the ambient value, then the layer and tag of the owning object.
// Other settings of the target light, and its transform, keep their values.
void CustomExtensions::Clone(zen::Light& targ, const zen::Light& source) {
  targ.color = source.color;
  targ.intensity = source.intensity;
  targ.ambient = source.ambient;
  targ.gameObject().SetLayer(source.gameObject().layer());
  targ.gameObject().SetTag(source.gameObject().tag());
}

// Searches depth first and does not test tr itself. A match deep under the first child is returned
// before a direct second child of the same name. Null means that no descendant matches.
zen::Transform* CustomExtensions::FindChildRecursive(zen::Transform& tr, const std::string& name) {
  for (zen::Transform* child : tr.children()) {
    if (!child) continue;
    if (child->gameObject().name() == name) return child;
    zen::Transform* found = FindChildRecursive(*child, name);
    if (found && found->gameObject().name() == name) return found;
  }
  return nullptr;
}

void CustomExtensions::InvokeRealTime(zen::Behaviour& behaviour, const std::string& functionName, float delay) {
  behaviour.StartRoutine(InvokeAfterRealTime(zen::Ref<zen::Behaviour>(&behaviour), functionName, delay));
}

// Without a mask the collider's lowest point comes to rest on the surface.
void CustomExtensions::MoveDown(zen::SceneObject& go, bool bycollder, float indent,
                                std::optional<zen::Vec3> direction) {
  zen::RaycastHit hit;
  if (!CastDown(go, direction, zen::kDefaultRaycastLayers, hit)) return;
  float y = indent;
  // The distance from the collider's lowest point up to the object's position is kept above the
  // hit. Position y 5, bounds minimum 4 and indent 0.1 give 1.1, so a hit at height 0 puts the
  // object at 1.1 and its lowest point at 0.1. The bounds must be read before the move.
  if (bycollder) y = go.transform().position().y - RequireCollider(go).bounds().min().y + indent;
  go.transform().SetPosition(hit.point + zen::Vec3(0, y, 0));
}

// The mask limits what the ray may land on.
void CustomExtensions::MoveDown(zen::SceneObject& go, LayerMask landMask, bool bycollder, float indent,
                                std::optional<zen::Vec3> direction) {
  zen::RaycastHit hit;
  if (!CastDown(go, direction, landMask.value, hit)) return;
  float y = indent;
  // Uses half the collider's height, which rests the collider on the surface when its centre is at
  // the object's position. A height of 2 with indent 0.1 lifts by 1.1.
  if (bycollder) y = 0.5f * RequireCollider(go).bounds().size().y + indent;
  go.transform().SetPosition(hit.point + zen::Vec3(0, y, 0));
}

void CustomExtensions::MoveDown(std::span<zen::SceneObject* const> o, bool bycollder, float indent,
                                std::optional<zen::Vec3> direction) {
  for (zen::SceneObject* go : o) {
    // A null entry stops the run with an exception; the objects before it have already been
    // handled and stay where they were put.
    if (!go) throw std::invalid_argument("MoveDown: a missing object");
    MoveDown(*go, bycollder, indent, direction);
  }
}

// Collects objects without a parent, those of the active scene first. Within both groups the
// engine's order is kept. The pointers are not owning.
std::vector<zen::SceneObject*> CustomExtensions::LoadedRoots() {
  std::vector<zen::SceneObject*> active, others;
  zen::Engine& engine = zen::Engine::Current();
  const zen::Scene* scene = &engine.activeScene();
  for (const auto& go : engine.objects()) {
    if (!go || go->transform().parent()) continue;
    (go->scene() == scene ? active : others).push_back(go.get());
  }
  active.insert(active.end(), others.begin(), others.end());
  return active;
}

// ---- RuntimeExtensionsTools ------------------------------------------------------------------
void RuntimeExtensionsTools::Init() { nfi = NumberFormat{std::string(1, ' '), std::string(1, ',')}; }

void RuntimeExtensionsTools::DebugLogNoST(const std::string& message, const zen::Object* obj) {
  if (obj)
    zen::LogInfo("toolbox", "{} [{}]", message, Describe(obj));
  else
    zen::LogInfo("toolbox", "{}", message);
}

// Returns false and leaves the transform alone when nothing in the mask lies within 1000 units
// below. On a hit, Offset is added to the height only.
bool RuntimeExtensionsTools::MoveDownByRaycast(zen::Transform& tr, int mask, float Offset, bool, bool) {
  zen::RaycastHit hit;
  if (!zen::Physics::Raycast(tr.position(), -zen::vec3::up, hit, 1000.0f, mask)) return false;
  tr.SetPosition({hit.point.x, hit.point.y + Offset, hit.point.z});
  return true;
}

void RuntimeExtensionsTools::ScaleAround(zen::Transform& target, const zen::Vec3& pivot, const zen::Vec3& newScale) {
  zen::Vec3 a = target.localPosition() - pivot;
  // The ratio must be taken before SetLocalScale overwrites the old scale. Position 4, pivot 1 and
  // scale 1 to 2 on one axis give offset 3 and ratio 2, so the new position is 7. The pivot is in
  // the same parent space as localPosition.
  zen::Vec3 s = newScale / target.localScale();
  target.SetLocalScale(newScale);
  target.SetLocalPosition(pivot + a * s);
}

zen::Component* RuntimeExtensionsTools::CheckComponent(zen::SceneObject* go, const std::string& type) {
  if (!go) return nullptr;
  const zen::TypeInfo* info = zen::TypeRegistry::Get().Find(type);
  // The name must belong to a registered component type. An unknown name or another kind of type
  // gives null and adds nothing.
  if (!info || !info->IsA(zen::Component::StaticType())) return nullptr;
  // An existing component is returned before any is added, so repeated calls do not pile up
  // duplicates.
  if (zen::Component* c = go->GetComponent(type)) return c;
  if (!info->addComponent) return nullptr;
  return go->AddComponent(*info);
}

// ---- audio -------------------------------------------------------------------------------------
void AudioSourceExtensions::RealisticRolloff(zen::AudioSource& AS) {
  const float lo = AS.minDistance, hi = AS.maxDistance;
  // Full volume at the minimum distance, 0.35 a quarter of the way along and silence at the
  // maximum. Distances 1 and 101 put the middle key at 26.
  zen::RolloffCurve curve{{lo, 1.0f, 0, 0}, {lo + 0.25f * (hi - lo), 0.35f, 0, 0}, {hi, 0.0f, 0, 0}};
  AS.rolloffMode = zen::AudioRolloffMode::Custom;
  AS.dopplerLevel = 0;
  AS.spread = 60;
  curve.SmoothTangents(1, 0.025f);
  AS.customRolloffCurve = curve;
}

std::shared_ptr<zen::AudioClip> AudioSourceExtensions::Random(
    const std::vector<std::shared_ptr<zen::AudioClip>>* clips) {
  if (!clips || clips->empty()) return nullptr;
  // Relies on the integer Range leaving out its upper bound; the size itself would index past the
  // end.
  return (*clips)[static_cast<size_t>(zen::Random::Range(0, static_cast<int>(clips->size())))];
}

// ---- behaviours and records ------------------------------------------------------------------
void DoNotDestroyOnLoad_perName::OnCreate() {
  // Destroys this object if its name is already listed. The object's own name is added only in
  // OnStart, so it does not find itself here.
  for (const auto& name : list)
    if (name == gameObject().name()) {
      zen::Destroy(&gameObject());
      return;
    }
}

void DoNotDestroyOnLoad_perName::OnStart() {
  zen::DontDestroyOnLoad(&gameObject());
  list.push_back(gameObject().name());
}

VectorArray::VectorArray(const zen::Transform* tr, bool isLocal) {
  // A null transform leaves the members at their defaults.
  if (!tr) return;
  local = isLocal;
  Pos = isLocal ? tr->localPosition() : tr->position();
  Rot = isLocal ? tr->localRotation() : tr->rotation();
  // The scale is the local one in both modes, and Apply writes it back as local, so a world-space
  // record reproduces the world size only under a parent of equal scale.
  Scale = tr->localScale();
}

void VectorArray::Apply(zen::Transform& tr) const {
  if (local) {
    tr.SetLocalPosition(Pos);
    tr.SetLocalRotation(Rot);
  } else {
    tr.SetPositionAndRotation(Pos, Rot);
  }
  tr.SetLocalScale(Scale);
}

void ComponentUtility::RemoveAllAnimatorsOnScene() {
  // The components removed are those of type zen::Animation.
  for (zen::Animation* a : CustomExtensions::FindObjectsAll<zen::Animation>()) zen::DestroyImmediate(a);
}

ZEN_REGISTER(DoNotDestroyOnLoad_perName, "DoNotDestroyOnLoad_perName") {}
ZEN_REGISTER(VectorArray, "VectorArray") {
  // This flag has to travel with Pos and Rot, since Apply uses it to decide whether they are local
  // or world values.
  t.Field("local", &VectorArray::local);
  t.Field("Pos", &VectorArray::Pos);
  t.Field("Rot", &VectorArray::Rot);
  t.Field("Scale", &VectorArray::Scale);
  t.Serializable();
}
