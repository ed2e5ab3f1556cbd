// Components and behaviours: enabling, and the behaviour's routines and scheduled calls,
// which the engine keeps.
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace zen {

// Components answer questions about their object through owner_, and behaviours pass routines and
// scheduled calls on to the owner's engine, keeping none themselves. IsPrototype guards that path:
// on a template, starting or scheduling throws, stopping or cancelling does nothing, and
// IsInvoking is false.
Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }
// A component without an owner counts as a template too, which keeps the guarded behaviour methods
// from reaching for a missing object.
bool Component::IsPrototype() const { return !owner_ || owner_->IsPrototype(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && !destroying_; }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  // Stored before the engine is told, so code run by EnabledChanged already sees the new state.
  // Without an engine, only the flag changes.
  enabled_ = value;
  if (owner_ && owner_->engine()) owner_->engine()->EnabledChanged(*this, value);
}

Behaviour::~Behaviour() = default;

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (IsPrototype()) throw std::logic_error("a template's behaviour cannot start a routine");
  return gameObject().engine()->StartRoutine(*this, std::move(routine));
}
void Behaviour::StopRoutine(RoutineHandle handle) {
  if (!IsPrototype()) gameObject().engine()->StopRoutine(*this, handle);
}
void Behaviour::StopAllRoutines() {
  if (!IsPrototype()) gameObject().engine()->StopAllRoutines(*this);
}
void Behaviour::Invoke(std::string_view method, float delay) {
  if (IsPrototype()) throw std::logic_error("a template's behaviour cannot schedule calls");
  gameObject().engine()->Invoke(*this, method, delay, 0.0f);
}
void Behaviour::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
  if (IsPrototype()) throw std::logic_error("a template's behaviour cannot schedule calls");
  // Zero is refused because Invoke passes it to the engine to mean a single call.
  if (repeatRate <= 0.0f) throw std::invalid_argument("InvokeRepeating needs a repeat rate above 0");
  gameObject().engine()->Invoke(*this, method, delay, repeatRate);
}
void Behaviour::CancelInvoke() {
  if (!IsPrototype()) gameObject().engine()->CancelInvoke(*this, "");
}
void Behaviour::CancelInvoke(std::string_view method) {
  // An empty name is what CancelInvoke without arguments passes for all calls, so here it is
  // ignored.
  if (!IsPrototype() && !method.empty()) gameObject().engine()->CancelInvoke(*this, method);
}
bool Behaviour::IsInvoking(std::string_view method) const {
  return !IsPrototype() && gameObject().engine()->IsInvoking(*this, method);
}
bool Behaviour::IsInvoking() const { return IsInvoking(""); }

ZEN_REGISTER(Component, "Component") {}
ZEN_REGISTER(Behaviour, "Behaviour") {}

}  // namespace zen
