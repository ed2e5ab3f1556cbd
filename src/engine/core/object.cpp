// Object identity: unique ids and the shared lifetime token behind Ref.
#include "engine/core/object.h"

#include "engine/core/reflection.h"

namespace zen {
namespace {
uint64_t NextId() {
  static uint64_t next = 1;
  return next++;
}
}  // namespace

Object::Object() : life_(std::make_shared<Lifetime>()), id_(NextId()) {}
Object::~Object() { life_->alive = false; }

ZEN_REGISTER(Object, "Object") {}

}  // namespace zen
