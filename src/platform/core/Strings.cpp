#include "platform/core/Strings.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace platform {

// Floating-point to_chars and from_chars: GCC's library has them; libc++ (the
// browser toolchain's) does not, and takes the portable forms below.
#if defined(__GLIBCXX__)
#define SKORRIN_FLOAT_CHARCONV 1
#endif

namespace {
std::string SpecialText(double value) {
  if (std::isnan(value)) return "NaN";
  return value > 0 ? "Infinity" : "-Infinity";
}

#ifdef SKORRIN_FLOAT_CHARCONV
template <class T>
std::string FormatShortest(T value) {
  if (!std::isfinite(value)) return SpecialText(value);
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}
#endif

template <class T>
bool ReadsBack(const char* text, T value) {
  if constexpr (std::is_same_v<T, float>)
    return std::strtof(text, nullptr) == value;
  else
    return std::strtod(text, nullptr) == value;
}

// The digits (no trailing zeros) and decimal exponent laid out as to_chars
// does: fixed or scientific, whichever is shorter, fixed on a tie. A whole
// number in fixed form shows its exact digits, not the shortest ones padded.
std::string Layout(bool negative, std::string digits, int exponent, double value) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  std::string scientific = digits.substr(0, 1);
  if (n > 1) scientific += "." + digits.substr(1);
  const int magnitude = exponent < 0 ? -exponent : exponent;
  scientific += exponent < 0 ? "e-" : "e+";
  if (magnitude < 10) scientific += '0';
  scientific += std::to_string(magnitude);
  std::string fixed;
  if (exponent >= n - 1) {
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", value);
    fixed = whole;
  }
  else if (exponent >= 0)
    fixed = digits.substr(0, static_cast<size_t>(exponent) + 1) + "." + digits.substr(static_cast<size_t>(exponent) + 1);
  else
    fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  return (negative ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
}

// Shortest digits that read back to the same value: the correctly rounded
// digits of each length in turn, and their neighbours in the last digit (the
// interval that reads back is lopsided at a power of two).
template <class T>
std::string FormatShortestPortable(T value) {
  if (!std::isfinite(value)) return SpecialText(value);
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  const bool negative = value < 0;
  const T magnitude = negative ? -value : value;
  const int maxDigits = std::is_same_v<T, float> ? 9 : 17;
  char buffer[64];
  for (int length = 1; length <= maxDigits; ++length) {
    std::snprintf(buffer, sizeof buffer, "%.*e", length - 1, static_cast<double>(magnitude));
    // "d.ddde+XX": the digits and the exponent.
    std::string digits;
    const char* at = buffer;
    for (; *at && *at != 'e'; ++at)
      if (*at != '.') digits += *at;
    const int exponent = std::atoi(at + 1);
    if (ReadsBack(buffer, magnitude)) return Layout(negative, digits, exponent, magnitude);
    const uint64_t rounded = std::stoull(digits);
    uint64_t lowest = 1;
    for (int i = 1; i < length; ++i) lowest *= 10;
    for (const int64_t step : {-1, 1}) {
      const uint64_t neighbour = rounded + static_cast<uint64_t>(step);
      // A carry or borrow changes the length: that length had its turn.
      if (neighbour < lowest || neighbour >= lowest * 10) continue;
      const std::string candidate = std::to_string(neighbour);
      std::snprintf(buffer, sizeof buffer, "%c.%se%d", candidate[0], candidate.c_str() + 1, exponent);
      if (ReadsBack(buffer, magnitude)) return Layout(negative, candidate, exponent, magnitude);
    }
  }
  std::snprintf(buffer, sizeof buffer, "%.17g", static_cast<double>(value));
  return buffer;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return true;
}
}  // namespace

namespace portable {

std::string FormatFloat(float value) { return FormatShortestPortable(value); }
std::string FormatDouble(double value) { return FormatShortestPortable(value); }

// from_chars' general format over the whole text: an optional minus, then
// "inf", "infinity" or "nan" in any case, or digits with at most one point and
// an optional exponent. No hexadecimal, no spaces, no plus. A finite text whose
// value overflows, or underflows to zero, is out of range.
std::optional<double> ParseDouble(std::string_view text) {
  std::string_view rest = text;
  const bool negative = !rest.empty() && rest.front() == '-';
  if (negative) rest.remove_prefix(1);
  if (EqualsIgnoringCase(rest, "inf") || EqualsIgnoringCase(rest, "infinity"))
    return negative ? -HUGE_VAL : HUGE_VAL;
  if (EqualsIgnoringCase(rest, "nan")) return negative ? -std::nan("") : std::nan("");
  size_t i = 0, digits = 0;
  bool nonZero = false;
  while (i < rest.size() && IsDigit(rest[i])) nonZero |= rest[i++] != '0', ++digits;
  if (i < rest.size() && rest[i] == '.') {
    ++i;
    while (i < rest.size() && IsDigit(rest[i])) nonZero |= rest[i++] != '0', ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
    ++i;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) ++i;
    const size_t start = i;
    while (i < rest.size() && IsDigit(rest[i])) ++i;
    if (i == start) return std::nullopt;
  }
  if (i != rest.size()) return std::nullopt;
  const std::string copy(text);
  const double value = std::strtod(copy.c_str(), nullptr);
  if (std::isinf(value) || (value == 0 && nonZero)) return std::nullopt;
  return value;
}

}  // namespace portable

#ifdef SKORRIN_FLOAT_CHARCONV
std::string FormatFloat(float value) { return FormatShortest(value); }
std::string FormatDouble(double value) { return FormatShortest(value); }
#else
std::string FormatFloat(float value) { return portable::FormatFloat(value); }
std::string FormatDouble(double value) { return portable::FormatDouble(value); }
#endif

std::optional<int64_t> ParseInt(std::string_view text) {
  // `from_chars` does not accept a leading plus sign, so it is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<double> ParseDouble(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
#ifdef SKORRIN_FLOAT_CHARCONV
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
#else
  const std::optional<double> parsed = portable::ParseDouble(text);
  if (!parsed) return std::nullopt;
  const double value = *parsed;
#endif
  // "nan" and "inf" parse, but no value the game reads may be non-finite.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<float> ParseFloat(std::string_view text) {
  const std::optional<double> value = ParseDouble(text);
  if (!value || std::fabs(*value) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(*value);
}

std::optional<bool> ParseBool(std::string_view text) {
  if (text == "true" || text == "1" || text == "True") return true;
  if (text == "false" || text == "0" || text == "False") return false;
  return std::nullopt;
}

// Returns a view into the caller's text, which must outlive it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Yields at least one part: "a,,b" split at commas gives "a", "", "b", and an empty text gives
  // one empty part.
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  // `substr` clamps to the text's length, so a text shorter than the prefix compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

std::string ToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace platform
