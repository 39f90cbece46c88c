#pragma once
// Small text helpers shared by the engine: concatenation for log lines,
// locale-independent number parsing and the console's value formatting.

#include <charconv>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Concatenates any streamable values: Concat("wave ", 3, " of ", 10).
template <class... Args>
std::string Concat(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

/// Shortest text that reads back to the same float/double ("1.5", "0.05").
std::string FormatFloat(float value);
std::string FormatDouble(double value);

/// Whole-text parses: leading/trailing spaces are not allowed, a decimal point
/// is always '.', whatever the process locale. ParseDouble refuses NaN and
/// infinities (and numbers beyond a double's range).
std::optional<int64_t> ParseInt(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
/// ParseDouble within a float's range.
std::optional<float> ParseFloat(std::string_view text);
std::optional<bool> ParseBool(std::string_view text);  // true/false/1/0

/// The same texts and parses built on printf and strtod, for standard libraries
/// without floating-point to_chars/from_chars (the browser's); the build uses
/// them there. Tests hold them to the standard ones.
namespace portable {
std::string FormatFloat(float value);
std::string FormatDouble(double value);
std::optional<double> ParseDouble(std::string_view text);
}  // namespace portable

std::string_view Trim(std::string_view text);
std::vector<std::string_view> Split(std::string_view text, char separator);
bool StartsWith(std::string_view text, std::string_view prefix);
std::string ToLower(std::string_view text);

}  // namespace platform
