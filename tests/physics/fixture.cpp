// Registration of the test behaviours.
#include "world_fixture.h"

namespace zen::testing {
ZEN_REGISTER(ContactLog, "Test.ContactLog") {}
}  // namespace zen::testing
