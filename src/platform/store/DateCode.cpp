/*
 * Converts a tick count from 0001-01-01 to and from calendar parts, time zones, text and a packed
 * 64-bit code. Calendar work goes through day numbers relative to 1970, and zone work through Unix
 * seconds and the C library's zone rules. A Local value is packed as universal ticks, so the zone
 * in force when it is read decides the wall-clock time that comes back. Zone offsets are seconds
 * to add to universal time to get local time.
 */
#include "platform/store/DateCode.h"

#include <ctime>
#include <cstdio>

#include "platform/core/Strings.h"

namespace platform {

namespace {

// The low 62 bits hold the ticks and the top two the kind: 00 unspecified, 01 universal, and the
// highest bit set for local.
constexpr uint64_t TicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr uint64_t UtcFlag = 0x4000'0000'0000'0000ull;
constexpr uint64_t LocalFlag = 0x8000'0000'0000'0000ull;
// Universal ticks below 0 are stored as 2^62 + ticks.
constexpr int64_t TicksCeiling = 0x4000'0000'0000'0000ll;
constexpr int64_t EpochDays = DateTime::UnixEpochTicks / DateTime::TicksPerDay;  // 719162

// Rounds down where C++ division rounds towards zero: FloorDiv(-1, 400) is -1, not 0. Dates before
// the epoch need this to land in the right second or era.
constexpr int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t Clamp(int64_t ticks) { return ticks < 0 ? 0 : ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks; }

struct ZoneOffset {
  int64_t seconds = 0;
  bool daylight = false;
};

ZoneOffset OffsetAtUtcSeconds(int64_t unixSeconds) {
  // localtime_r is not required to notice a changed TZ; tzset re-reads it.
  tzset();
  time_t t = static_cast<time_t>(unixSeconds);
  std::tm parts{};
  // A time the C library cannot convert is treated as having offset zero.
  if (!localtime_r(&t, &parts)) return {};
  return {parts.tm_gmtoff, parts.tm_isdst > 0};
}

// The zone offset that applies to a wall-clock local time. In a repeated hour
// (clocks turned back) and in a skipped hour (clocks turned forward) the
// standard-time offset wins, as it did for the stored data.
int64_t OffsetAtLocalSeconds(int64_t localSeconds) {
  // The local time is used as if it were universal to look up offsets a day before, at, and a day
  // after it, which yields the offsets on both sides of a nearby clock change.
  ZoneOffset probes[3] = {OffsetAtUtcSeconds(localSeconds - 86'400), OffsetAtUtcSeconds(localSeconds),
                          OffsetAtUtcSeconds(localSeconds + 86'400)};
  const ZoneOffset* firstValid = nullptr;
  for (const ZoneOffset& probe : probes) {
    // A candidate holds only if it is in force at the universal time it implies. Say the offset
    // falls from +2 h to +1 h at 01:00 universal time: local 02:30 fits both, as 00:30 and as
    // 01:30, and the standard +1 h is returned.
    ZoneOffset actual = OffsetAtUtcSeconds(localSeconds - probe.seconds);
    if (actual.seconds != probe.seconds) continue;
    if (!actual.daylight) return actual.seconds;
    if (!firstValid) firstValid = &probe;
  }
  // Only a daylight offset fitted, as on an ordinary summer day.
  if (firstValid) return firstValid->seconds;
  // Nothing fits in a skipped hour. If the offset rises from +1 h to +2 h at 01:00 universal time,
  // local 02:30 implies 01:30 or 00:30, where the other offset applies, so the standard one is
  // taken.
  for (const ZoneOffset& probe : probes)
    if (!probe.daylight) return probe.seconds;
  return probes[0].seconds;
}

// Rounds down, so half a second before 1970 is second -1 and not 0.
int64_t SecondsOf(int64_t ticks) { return FloorDiv(ticks - DateTime::UnixEpochTicks, DateTime::TicksPerSecond); }

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, which puts the leap day at the end; January and February belong
  // to the year before. For 1970-01-01 this gives year 1969, era 4, yearOfEra 369, dayOfYear 306
  // and dayOfEra 135080, and 4 * 146097 + 135080 - 719468 is 0.
  year -= month <= 2;
  const int64_t era = FloorDiv(year, 400);
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  // (153 * m + 2) / 5 is the number of days before month m counted from March: 0, 31, 61, 92 and
  // so on.
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146'097 + static_cast<int64_t>(dayOfEra) - 719'468;
}

struct Civil {
  int year;
  int month;
  int day;
};

constexpr Civil CivilFromDays(int64_t days) {
  days += 719'468;
  const int64_t era = FloorDiv(days, 146'097);
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146'097);
  // Takes out the leap days before dividing by 365. On the last day of an era, 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399, where a plain division would give 400.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // `mp` is the month counted from March. Day 306 gives mp 10, hence month 1 and day 1, and the
  // year is raised by one because January was counted with the year before.
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2);
  return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

constexpr bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr int DaysInMonth(int year, int month) {
  constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

}  // namespace

int64_t LocalOffsetAtUtc(int64_t unixSeconds) { return OffsetAtUtcSeconds(unixSeconds).seconds; }

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            DateTimeKind kind) {
  // The month test must come before DaysInMonth, which uses the month as an array index.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return std::nullopt;
  const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + EpochDays;
  const int64_t seconds = days * 86'400 + hour * 3600 + minute * 60 + second;
  return DateTime(seconds * TicksPerSecond, kind);
}

int DateTime::Year() const { return CivilFromDays(ticks_ / TicksPerDay - EpochDays).year; }
int DateTime::Month() const { return CivilFromDays(ticks_ / TicksPerDay - EpochDays).month; }
int DateTime::Day() const { return CivilFromDays(ticks_ / TicksPerDay - EpochDays).day; }
// Tick 0 is a midnight, so the time of day needs no shift to 1970.
int DateTime::Hour() const { return static_cast<int>(ticks_ / (3600 * TicksPerSecond) % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / (60 * TicksPerSecond) % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }

std::string DateTime::Format() const {
  const Civil date = CivilFromDays(ticks_ / TicksPerDay - EpochDays);
  char text[80];  // room for any int, so the format can never be cut
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day, Hour(),
                Minute(), Second());
  return text;
}

int64_t DateTime::ToBinary() const {
  if (kind_ == DateTimeKind::Local) {
    // Near the start of year 1 this can go below zero: midnight on 0001-01-01 at +1 h is an hour
    // before tick 0 and is stored as 2^62 minus that hour. A time in a skipped hour does not
    // survive the round trip: 02:30 packed with +1 h reads back as 03:30 once +2 h applies.
    int64_t stored = ticks_ - OffsetAtLocalSeconds(SecondsOf(ticks_)) * TicksPerSecond;
    if (stored < 0) stored += TicksCeiling;
    return static_cast<int64_t>(static_cast<uint64_t>(stored) | LocalFlag);
  }
  const uint64_t kindBits = kind_ == DateTimeKind::Utc ? UtcFlag : 0;
  return static_cast<int64_t>(static_cast<uint64_t>(ticks_) | kindBits);
}

std::optional<DateTime> DateTime::FromBinary(int64_t code) {
  const uint64_t bits = static_cast<uint64_t>(code);
  int64_t ticks = static_cast<int64_t>(bits & TicksMask);
  // Tested before UtcFlag, so a code with both top bits set is read as local.
  if (bits & LocalFlag) {
    // Undo the wrap of negative universal ticks.
    if (ticks > TicksCeiling - TicksPerDay) ticks -= TicksCeiling;
    // The clamp serves only the offset lookup; the ticks themselves stay as they are and are
    // range-checked after the shift.
    const int64_t utcSeconds = SecondsOf(ticks < 0 ? 0 : ticks > MaxTicks ? MaxTicks : ticks);
    ticks += OffsetAtUtcSeconds(utcSeconds).seconds * TicksPerSecond;
    // A local time just before year 1 wraps to a time of day on 0001-01-01.
    if (ticks < 0) ticks += TicksPerDay;
    if (ticks < 0 || ticks > MaxTicks) return std::nullopt;
    return DateTime(ticks, DateTimeKind::Local);
  }
  if (ticks > MaxTicks) return std::nullopt;
  return DateTime(ticks, (bits & UtcFlag) ? DateTimeKind::Utc : DateTimeKind::Unspecified);
}

// LocalFlag is the sign bit, so local times come out as negative numbers.
std::string DateTime::ToBinaryText() const { return std::to_string(ToBinary()); }

std::optional<DateTime> DateTime::FromBinaryText(std::string_view text) {
  const std::optional<int64_t> code = ParseInt(text);
  if (!code) return std::nullopt;
  return FromBinary(*code);
}

// An unspecified kind is taken as local here, but as universal in ToLocalTime and ToFileTimeUtc.
// Results outside the tick range stop at its ends.
DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  return DateTime(Clamp(ticks_ - OffsetAtLocalSeconds(SecondsOf(ticks_)) * TicksPerSecond), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  return DateTime(Clamp(ticks_ + OffsetAtUtcSeconds(SecondsOf(ticks_)).seconds * TicksPerSecond),
                  DateTimeKind::Local);
}

std::optional<int64_t> DateTime::ToFileTimeUtc() const {
  const int64_t universal = kind_ == DateTimeKind::Local ? ToUniversalTime().ticks_ : ticks_;
  if (universal < FileTimeEpochTicks) return std::nullopt;
  return universal - FileTimeEpochTicks;
}

// The kind is ignored: a Local value gives the seconds of its wall clock, with no zone shift.
int64_t DateTime::ToUnixSeconds() const { return SecondsOf(ticks_); }

DateTime DateTime::FromUnixSeconds(int64_t seconds, DateTimeKind kind) {
  constexpr int64_t limit = MaxTicks / TicksPerSecond;
  // Bounded before the multiplication, which a huge count would overflow.
  if (seconds > limit) seconds = limit;
  if (seconds < -limit) seconds = -limit;
  return DateTime(UnixEpochTicks + seconds * TicksPerSecond, kind);
}

// Adds plain ticks and keeps the kind, with no zone correction: 24 hours added to a local time
// gives the same clock time the next day, even across a clock change.
DateTime operator+(const DateTime& time, TimeSpan span) {
  // Both operands are bounded well inside int64 except a huge span: saturate first.
  int64_t delta = span.ticks;
  if (delta > DateTime::MaxTicks) delta = DateTime::MaxTicks;
  if (delta < -DateTime::MaxTicks) delta = -DateTime::MaxTicks;
  return DateTime(time.ticks_ + delta, time.kind_);
}

}  // namespace platform
