// Layer names from the project settings file.
#include "engine/core/layers.h"

#include <array>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/resources.h"

namespace zen {

namespace {
// Keeps one process-wide table of 32 names, indexed by layer number, which Load fills and the
// lookups read. Load clears it first, so names from an earlier project do not linger. Until Load
// has run even "Default" is unknown. Nothing here locks, so Load must not overlap a lookup on
// another thread.
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names;
  return names;
}
}  // namespace

void Layers::Load(const std::vector<std::filesystem::path>& roots) {
  auto& names = Names();
  names.fill("");
  names[0] = "Default";
  for (auto& root : roots) {
    auto found = Resources::LocateIn(root, "project.json");
    if (!found) continue;
    const auto& file = *found;
    Json j = ParseContentFile(file);
    if (!j.is_object()) throw ContentError(file.string() + ": not a JSON object");
    // Without a "layers" entry the whole file is the map. This must stay a reference, since the
    // address test below tells the two forms apart.
    const Json& layers = j.contains("layers") ? j["layers"] : j;
    for (auto& [name, value] : layers.items()) {
      if (!value.is_number_integer()) {
        if (&layers == &j) continue;  // other project settings
        throw ContentError(file.string() + ": layer '" + name + "' needs a number 0..31");
      }
      int n = -1;
      if (!detail::ToInteger(value, n) || n < 0 || n > 31)
        throw ContentError(file.string() + ": layer '" + name + "' is outside 0..31");
      names[static_cast<size_t>(n)] = name;
    }
    return;
  }
}

int Layers::NameToLayer(std::string_view name) {
  auto& names = Names();
  // Empty slots are skipped, so an empty name gives -1, not the first unnamed layer.
  for (size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty() && names[i] == name) return static_cast<int>(i);
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return Names()[static_cast<size_t>(layer)];
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // Unknown names add no bit; layers 0 and 5 give 1 + 32 = 33.
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

}  // namespace zen
