// The physics folder's registration: colliders, rigid bodies and the physics world.
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/registration.h"

namespace zen {

void RegisterPhysicsTypes() {
  RegisterTypes<Collider, SphereCollider, BoxCollider, CapsuleCollider, MeshCollider, RigidBody>();
  RegisterPhysicsSubsystem();
}

}  // namespace zen
