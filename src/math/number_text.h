// Numbers as the game writes and reads them in texts, save files and the UI. The '.' decimal
// separator is used always, whatever the C or C++ locale.
//
// Formatting follows the general ("G") number form of the runtime the game's texts come from:
// 7 significant digits for float, 15 for double, rounded half away from zero on the exact
// value, trailing zeros dropped, and the exponent form "d.ddddddE+XX" (sign and at least two
// exponent digits) when the decimal exponent is below -4 or at least the digit count:
//     0.5f -> "0.5", 100.0f -> "100", 1e7f -> "1E+07", 0.0001f -> "0.0001",
//     2^-16 -> "1.525879E-05", NaN -> "NaN", +-inf -> "Infinity" / "-Infinity".
// Negative zero is written "0".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace math {

std::string FormatFloat(float v);
std::string FormatDouble(double v);

// Fixed decimals, like the "0.0" / "F2" forms: the value is first taken to its 7 (float) or 15
// (double) significant digits, then rounded half away from zero to `decimals` places
// (0..20), so 2.35f -> "2.4" with one decimal even though 2.35f is slightly below 2.35.
// A value that rounds to zero has no minus sign.
std::string FormatFixed(float v, int decimals);
std::string FormatFixed(double v, int decimals);
inline std::string FormatOneDecimal(float v) { return FormatFixed(v, 1); }
// At least two digits, sign in front: 5 -> "05", -5 -> "-05", 123 -> "123".
std::string FormatD2(int v);

// Parsers accept what the formatters write and the usual decimal forms: surrounding
// whitespace, a leading '+' or '-', "1.", ".5", exponents ("1e5", "1.5E-05"), and
// "NaN" / "Infinity" / "-Infinity" in any letter case. They refuse empty text, garbage,
// trailing garbage, hex, thousands separators and values beyond the type's range
// (values too small for it become zero).
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
std::optional<int> ParseInt(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);

}  // namespace math
