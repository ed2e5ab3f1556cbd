// The float form of the device files and the strict reading of a float member.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace Vantrel::Save {

// The shortest text that reads back as the same 32-bit float, always with a decimal
// point or an exponent ("1.0", "0.2", "1e+20"); "null" for NaN and infinities, which
// JSON cannot hold.
void AppendFloat(std::string& out, float value);
std::string FormatFloat(float value);

// False when `j` is not a number within the range of a 32-bit float.
bool ReadFloat(const nlohmann::json& j, float& out);

}  // namespace Vantrel::Save
