// The physics folder's registration: colliders, rigid bodies and the physics world.
#include "engine/registration.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace zen {

void RegisterPhysicsTypes() {
  RegisterTypes<Collider, SphereCollider, BoxCollider, CapsuleCollider, MeshCollider, RigidBody>();
  RegisterPhysicsSubsystem();
}

}  // namespace zen
