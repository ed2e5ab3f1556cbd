// Fuzzes the reader of "settings.json": any text either gives no settings or volumes that
// are finite and write out and read back as the same file.
#include "save/settings.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using Vantrel::Save::Settings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto settings = Settings::Parse(text);
  if (!settings) return 0;
  if (!std::isfinite(settings->EffectsVolume()) || !std::isfinite(settings->MusicVolume())) std::abort();
  const std::string written = Settings::Serialize(*settings);
  auto again = Settings::Parse(written);
  if (!again || Settings::Serialize(*again) != written) {
    std::fprintf(stderr, "settings do not read back as written:\n%s\n", written.c_str());
    std::abort();
  }
  return 0;
}
