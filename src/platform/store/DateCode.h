#pragma once
// Points in time as the game stores them: 100-ns ticks since 0001-01-01 00:00
// plus a kind, and the 64-bit "date code" that holds both in one stored text.
//
// The code layout is fixed by stores written by earlier installations:
//   bits 0-61  ticks (0 .. MaxTicks)
//   bits 62-63 kind: 00 unspecified, 01 universal, 1x local
// A local time is stored as its universal ticks (local minus the zone offset
// at that moment) with bit 63 set, so the code is negative. Universal ticks
// below 0 (a local time within a day of year 1 east of Greenwich) wrap by
// adding 2^62. Reading a local code converts back to local time with the
// offset of the reading device's zone.
//
// Time-zone rules come from the C library (honours TZ, re-read at every
// conversion). Universal/local conversions follow the rules the stored data
// was written with: an unspecified time counts as local when converted to
// universal and as universal when converted to local.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class DateTimeKind : uint8_t { Unspecified, Utc, Local };

/// A signed duration in 100-ns ticks.
struct TimeSpan {
  int64_t ticks = 0;

  /// Saturates at about ±29000 years; NaN gives 0.
  static constexpr TimeSpan FromSeconds(double seconds) {
    constexpr double limit = 9.0e11;  // seconds; keeps the tick count inside int64
    if (!(seconds == seconds)) return TimeSpan{};
    if (seconds > limit) seconds = limit;
    if (seconds < -limit) seconds = -limit;
    return TimeSpan{static_cast<int64_t>(seconds * 10'000'000.0)};
  }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks) / 10'000'000.0; }
  constexpr double TotalHours() const { return TotalSeconds() / 3600.0; }
  constexpr auto operator<=>(const TimeSpan&) const = default;
};

/// A value type: ticks (0 .. MaxTicks) and a kind. Comparisons and
/// subtraction look at the ticks only, never at the kind.
class DateTime {
 public:
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;
  /// 9999-12-31 23:59:59.9999999.
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;
  /// 1970-01-01 00:00, also the date code of a key that was never used.
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
  /// 1601-01-01 00:00, the origin of Windows file times.
  static constexpr int64_t FileTimeEpochTicks = 504'911'232'000'000'000;

  constexpr DateTime() = default;
  /// Ticks outside 0 .. MaxTicks are clamped into range.
  constexpr DateTime(int64_t ticks, DateTimeKind kind)
      : ticks_(ticks < 0 ? 0 : ticks > MaxTicks ? MaxTicks : ticks), kind_(kind) {}

  /// Year 1..9999, month 1..12, day in the month, hour 0..23, minute and second 0..59;
  /// nullopt for anything out of range.
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour, int minute,
                                           int second, DateTimeKind kind);
  static constexpr DateTime UnixEpoch() { return DateTime(UnixEpochTicks, DateTimeKind::Unspecified); }

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  /// "YYYY-MM-DD HH:MM:SS" of the ticks, whatever the kind.
  std::string Format() const;

  /// The 64-bit date code (layout above). A local time reads the zone offset.
  int64_t ToBinary() const;
  /// nullopt when the ticks in the code are out of range.
  static std::optional<DateTime> FromBinary(int64_t code);

  /// The stored text form: the decimal of ToBinary().
  std::string ToBinaryText() const;
  /// Whole decimal int64 only (optional leading '+' or '-', no spaces), then FromBinary.
  static std::optional<DateTime> FromBinaryText(std::string_view text);

  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  /// 100-ns intervals since 1601-01-01 00:00 UTC of this time taken as universal
  /// (a local time is converted first); nullopt before 1601.
  std::optional<int64_t> ToFileTimeUtc() const;

  /// Whole seconds since 1970-01-01 00:00 of the ticks (floor), whatever the kind.
  int64_t ToUnixSeconds() const;
  static DateTime FromUnixSeconds(int64_t seconds, DateTimeKind kind);

  friend constexpr TimeSpan operator-(const DateTime& a, const DateTime& b) {
    return TimeSpan{a.ticks_ - b.ticks_};
  }
  /// Keeps the kind; the result is clamped into range.
  friend DateTime operator+(const DateTime& time, TimeSpan span);
  friend constexpr bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend constexpr auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

/// The local zone's offset from universal time, in seconds, at a universal instant
/// (seconds since 1970) — the C library's rules for the current TZ.
int64_t LocalOffsetAtUtc(int64_t unixSeconds);

}  // namespace platform
