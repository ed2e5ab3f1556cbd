// Compiled into each test program on its own, so that the shared test support knows which
// program's test content `Content::Test` means.
#include "support/test_engine.h"

namespace zen::testing {

const char* ProgramTestData() { return ZENTHOS_TEST_DATA; }

}  // namespace zen::testing
