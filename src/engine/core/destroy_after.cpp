// DestroyAfter: schedules its object's destruction when it starts.
#include "engine/core/destroy_after.h"

#include "engine/core/reflection.h"
#include "engine/core/template.h"

namespace zen {

void DestroyAfter::OnStart() { Destroy(&gameObject(), delay); }

ZEN_REGISTER(DestroyAfter, "DestroyAfter") { t.Field("delay", &DestroyAfter::delay); }

}  // namespace zen
