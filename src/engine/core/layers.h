// Layer names: the project settings file (assets/project.json) maps names such as
// "UI/Planet" to layer numbers 0..31.
#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zen {

class Layers {
 public:
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static std::string LayerToName(int layer);      // empty when unnamed
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  static constexpr uint32_t kAll = 0xFFFFFFFFu;
  // Reads the first project.json among `roots`; "Default" is layer 0 when none exists.
  static void Load(const std::vector<std::filesystem::path>& roots);
};

}  // namespace zen
