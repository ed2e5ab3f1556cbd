// Float text and the strict reading of floats for the device files.
#include "save/json_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Vantrel::Save {

void AppendFloat(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // Plain decimals for the magnitudes people read (volumes, amounts); exponents outside.
  const float magnitude = std::fabs(value);
  const auto format = (magnitude == 0 || (magnitude >= 1e-5f && magnitude < 1e15f)) ? std::chars_format::fixed
                                                                                    : std::chars_format::scientific;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  out += text;
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

std::string FormatFloat(float value) {
  std::string out;
  AppendFloat(out, value);
  return out;
}

bool ReadFloat(const nlohmann::json& j, float& out) {
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  constexpr double maxFloat = std::numeric_limits<float>::max();
  // Below halfway to the next power of two a value still rounds to the largest float.
  constexpr double roundsToMax = maxFloat + 0x1p103;
  if (!(std::fabs(v) < roundsToMax)) return false;
  out = static_cast<float>(std::clamp(v, -maxFloat, maxFloat));
  return true;
}

}  // namespace Vantrel::Save
