// Writes 16-bit PCM WAV files.
#pragma once
#include <filesystem>
#include <string>

#include "dsp.h"

namespace synth {

// Writes `buf` through a temporary file renamed into place; false with `error` set on failure.
bool WriteWav16(const std::filesystem::path& path, const Buffer& buf, std::string& error);

}  // namespace synth
