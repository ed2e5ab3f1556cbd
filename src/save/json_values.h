// Small pieces shared by the two device files: the float form they are written in and
// strict conversions of parsed JSON values into the fields they fill.
#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace Vantrel::Save {

// The shortest text that reads back as the same 32-bit float, always with a decimal
// point or an exponent ("1.0", "0.2", "1e+20"); "null" for NaN and infinities, which
// JSON cannot hold.
void AppendFloat(std::string& out, float value);
std::string FormatFloat(float value);

// False when `j` is not a number that fits the field (an integral value for integers).
bool ReadInt32(const nlohmann::ordered_json& j, int32_t& out);
bool ReadFloat(const nlohmann::ordered_json& j, float& out);

}  // namespace Vantrel::Save
