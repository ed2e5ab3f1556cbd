// Fuzzes the reader of "save.json": any text either gives no progress or progress that
// writes out and reads back, undamaged, as the same file.
#include "save/save_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

using Vantrel::Save::SaveFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bool isNull = false;
  auto save = SaveFile::Parse(text, &isNull);
  if (!save) return 0;
  const std::string written = SaveFile::Serialize(*save);
  bool damaged = true;
  auto again = SaveFile::Parse(written, nullptr, &damaged);
  if (!again || damaged || SaveFile::Serialize(*again) != written) {
    std::fprintf(stderr, "save file does not read back as written:\n%s\n", written.c_str());
    std::abort();
  }
  for (const auto& [key, result] : save->LevelData()) {
    (void)save->IsAvailable(key);
    if (key < std::numeric_limits<int32_t>::max()) (void)save->IsAvailable(key + 1);
    if (static_cast<int>(result->stars) < 0 || static_cast<int>(result->stars) > 3) std::abort();
  }
  (void)save->IsAvailable(std::numeric_limits<int32_t>::min());
  return 0;
}
