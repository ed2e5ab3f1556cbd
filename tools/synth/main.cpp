// zenthos_synth OUT_DIR: synthesises the game's sound clips as 16-bit WAV files into
// OUT_DIR (run by the build; the repository keeps no recorded sounds).
#include <cstdio>
#include <filesystem>
#include <string>

#include "clips.h"
#include "wav.h"

namespace {
struct ClipRecipe {
  const char* file;
  synth::Buffer (*make)();
};
constexpr ClipRecipe kClips[] = {
    {"click.wav", synth::ButtonClick},        {"pickup.wav", synth::PickupChime},
    {"wrong_pickup.wav", synth::WrongPickup}, {"explosion.wav", synth::Explosion},
    {"takeoff.wav", synth::TakeOff},          {"crash.wav", synth::Crash},
    {"music_menu.wav", synth::MenuMusic},     {"music_gameplay.wav", synth::GameplayMusic},
};
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "synth: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }
  for (const auto& clip : kClips) {
    synth::Buffer buf = clip.make();
    std::string error;
    if (!synth::WriteWav16(dir / clip.file, buf, error)) {
      std::fprintf(stderr, "synth: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
