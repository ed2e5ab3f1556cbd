// The RIFF/WAVE container for 16-bit little-endian PCM.
#include "wav.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace synth {
namespace {
// Low byte first: 0x1234 goes out as 34 12, and bits above the sixteenth are dropped.
void Put16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v & 0xff));
  out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
void Put32(std::vector<unsigned char>& out, unsigned long v) {
  Put16(out, static_cast<unsigned>(v & 0xffff));
  Put16(out, static_cast<unsigned>((v >> 16) & 0xffff));
}
// Copies exactly four characters, leaving out the terminator.
void PutTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
}  // namespace

bool WriteWav16(const std::filesystem::path& path, const Buffer& buf, std::string& error) {
  const unsigned long dataBytes = static_cast<unsigned long>(buf.data.size()) * 2;
  std::vector<unsigned char> bytes;
  bytes.reserve(44 + dataBytes);
  PutTag(bytes, "RIFF");
  // Counts the bytes after this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data header,
  // then the samples.
  Put32(bytes, 36 + dataBytes);
  PutTag(bytes, "WAVE");
  PutTag(bytes, "fmt ");
  Put32(bytes, 16);
  Put16(bytes, 1);  // PCM
  Put16(bytes, static_cast<unsigned>(buf.channels));
  Put32(bytes, kRate);
  Put32(bytes, static_cast<unsigned long>(kRate) * buf.channels * 2);
  Put16(bytes, static_cast<unsigned>(buf.channels * 2));
  Put16(bytes, 16);
  PutTag(bytes, "data");
  Put32(bytes, dataBytes);
  for (float v : buf.data) {
    // Clamping before scaling keeps the result within int16_t: 0.5 becomes 16384, and 1.7 becomes
    // 32767.
    long s = std::lround(Clamp(v, -1.0, 1.0) * 32767.0);
    Put16(bytes, static_cast<unsigned>(static_cast<uint16_t>(static_cast<int16_t>(s))));
  }

  std::filesystem::path temp = path;
  // Appending keeps the temporary file in the target's directory, so the rename need not cross
  // filesystems.
  temp += ".tmp";
  std::FILE* f = std::fopen(temp.string().c_str(), "wb");
  if (!f) {
    error = "cannot create " + temp.string() + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (!ok) error = "cannot write " + temp.string() + ": " + std::strerror(errno);
  // Closing flushes buffered bytes, so it can fail after a full fwrite. It runs first in the
  // condition so the file is closed even after a failed write, whose error is kept.
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    error = "cannot finish " + temp.string() + ": " + std::strerror(errno);
  }
  std::error_code ec;
  if (ok) {
    std::filesystem::rename(temp, path, ec);
    if (ec) {
      ok = false;
      error = "cannot rename " + temp.string() + " to " + path.string() + ": " + ec.message();
    }
  }
  // The removal's own result is ignored, so error still names the original failure.
  if (!ok) std::filesystem::remove(temp, ec);
  return ok;
}

}  // namespace synth
