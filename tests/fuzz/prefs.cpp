// Fuzzes the preference store: any text read as "prefs.json" gives values the getters
// hand out without fault, and what the store writes reads back to the same values.
#include "engine/core/prefs.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_engine.h"

namespace {
// Feeds an input to the preference store, reads a set of keys through the typed getters, has the
// store write itself out, adopts that text and reads the same keys again. The keys are four fixed
// ones plus those of the input's top-level object, up to 64 in all. A difference between the two
// readings aborts the run.
std::vector<std::string> KeysOf(std::string_view text) {
  std::vector<std::string> keys = {"", "HowToPlayWasShown", "name", "a"};
  // With exceptions off, malformed text gives a discarded value, which is not an object and adds
  // no keys.
  auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_object())
    for (auto& [key, value] : j.items())
      if (keys.size() < 64) keys.push_back(key);
  return keys;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SharedEngine();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  zen::detail::AdoptPrefsText(text);
  struct Seen {
    bool has;
    int i;
    float f;
    std::string s;
  };
  auto keys = KeysOf(text);
  // Entries line up with the keys by index, which the comparison loop depends on.
  std::vector<Seen> seen;
  for (auto& key : keys)
    seen.push_back({zen::Prefs::HasKey(key), zen::Prefs::GetInt(key, -7), zen::Prefs::GetFloat(key, -7.5f),
                    zen::Prefs::GetString(key, "fallback")});
  zen::detail::AdoptPrefsText(zen::detail::PrefsText());
  for (size_t k = 0; k < keys.size(); ++k) {
    const Seen& before = seen[k];
    const std::string& key = keys[k];
    if (zen::Prefs::HasKey(key) != before.has || zen::Prefs::GetInt(key, -7) != before.i ||
        zen::Prefs::GetFloat(key, -7.5f) != before.f || zen::Prefs::GetString(key, "fallback") != before.s) {
      std::fprintf(stderr, "preference '%s' changed on a write and read\n", key.c_str());
      std::abort();
    }
  }
  zen::Prefs::SetInt("fuzz", 1);
  zen::Prefs::DeleteKey("fuzz");
  return 0;
}
