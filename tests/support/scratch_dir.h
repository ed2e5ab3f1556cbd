// A fresh data folder for one engine of a test: unique per test program run and per call,
// so test programs running side by side never share save or preference files.
#pragma once
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

namespace zen::testing {

inline std::filesystem::path ScratchDataDir(std::string_view area) {
  static std::atomic<int> counter{0};
  return std::filesystem::temp_directory_path() /
         ("zenthos-" + std::string(area) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

}  // namespace zen::testing
