// A durable atomic write flushes the new file and then the folder that holds its new name,
// so that a power loss after the write can bring back neither the old file nor nothing.
// This program stands in for the C library's fsync to see what gets flushed.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "robust_fixture.h"

namespace {
std::vector<std::string>* g_synced = nullptr;  // what fsync was called on while a test listens
}

extern "C" int fsync(int fd) {
  if (g_synced) {
    char target[4096];
    ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    g_synced->push_back(n > 0 ? std::string(target, static_cast<size_t>(n)) : "?");
  }
  static auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
  return real ? real(fd) : 0;
}

namespace robust_test {
namespace {

TEST(DurableWrite, FlushesTheFileThenItsFolder) {
  ScratchFolder scratch;
  const fs::path folder = fs::canonical(scratch.path);
  std::vector<std::string> synced;
  g_synced = &synced;
  ASSERT_TRUE(zen::WriteFileAtomic(folder / "save.json", "{}"));
  g_synced = nullptr;
  ASSERT_EQ(synced.size(), 2u);
  EXPECT_EQ(synced[0].rfind((folder / "save.json.tmp").string(), 0), 0u) << synced[0];
  EXPECT_EQ(synced[1], folder.string());

  synced.clear();
  g_synced = &synced;
  ASSERT_TRUE(zen::WriteFileAtomic(folder / "save.json", "{}", /*durable=*/false));
  g_synced = nullptr;
  EXPECT_TRUE(synced.empty()) << "a throw-away write flushes nothing";
}

}  // namespace
}  // namespace robust_test
