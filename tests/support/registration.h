// Every layer of the game registered, once per test program, before any test runs (see
// log_setup.cpp, which every test and fuzz program links).
#pragma once
#include "engine/core/reflection.h"

namespace zen::testing {

// The game's own registration of all layers; a second call does nothing.
void RegisterAllLayers();

}  // namespace zen::testing

// Beside a test program's own types that its content names or that must be registered
// before its tests look at the registry: registers them when the program starts. (A test
// program links its objects directly, so no linker drops this initialiser.)
#define ZEN_TEST_TYPES(...) \
  [[maybe_unused]] static const bool ZEN_CONCAT(zen_test_types_, __LINE__) = (::zen::RegisterTypes<__VA_ARGS__>(), true)
