// Object identity: unique ids and the shared lifetime token behind Ref.
#include "engine/core/object.h"

namespace zen {
namespace {
uint64_t NextId() {
  static uint64_t next = 1;
  return next++;
}
}  // namespace

Object::Object() : life_(std::make_shared<Lifetime>()), id_(NextId()) {}
Object::~Object() { life_->alive = false; }

}  // namespace zen
