/*
 * Checks the conversion between DateTime and a signed 64-bit code that holds a tick count in its
 * low 62 bits and the kind of time in its top two. Local times go through universal time on the
 * way into the code and back out, so those tests first fix the zone through TZ. The samples
 * concentrate on places where that conversion is delicate: repeated and skipped hours, and the
 * first and last days of the calendar. Text parsing and calendar limits are checked separately.
 */
#include "platform/store/DateCode.h"

#include <gtest/gtest.h>

#include "platform/TestSupport.h"

using namespace platform;
using testing_support::ScopedEnv;

namespace {
// Zones as POSIX rules, so the tests need no time-zone database.
constexpr const char* India = "IST-5:30";                      // UTC+5:30, no daylight saving
// A POSIX offset is what is added to local time to reach UTC, so west is positive. Daylight time
// runs from the second Sunday of March to the first Sunday of November, changing at 02:00 because
// no hour is given.
constexpr const char* NewYork = "EST5EDT,M3.2.0,M11.1.0";        // UTC-5, daylight UTC-4
// The angle brackets allow a zone name with a sign and digits. The offset that counts is the -14
// after them, meaning 14 hours ahead of UTC.
constexpr const char* Kiribati = "<+14>-14";                     // UTC+14
// Standard time is UTC+12:45 and daylight time UTC+13:45, from the last Sunday of September to the
// first Sunday of April. The period spans the new year, so January is in daylight time and July is
// not.
constexpr const char* Chatham = "<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45";

// Uses EXPECT because a gtest ASSERT needs a function returning void. With invalid parts the
// failure is recorded and a default DateTime lets the test carry on.
DateTime At(int year, int month, int day, int hour, int minute, DateTimeKind kind) {
  std::optional<DateTime> time = DateTime::FromParts(year, month, day, hour, minute, 0, kind);
  EXPECT_TRUE(time.has_value());
  return time.value_or(DateTime());
}
}  // namespace

TEST(DateCode, TheNeverUsedCodeReadsAs1970) {
  // A tick is 100 ns counted from 0001-01-01. 719162 days of 864000000000 ticks give this number,
  // and with both top bits clear the kind is Unspecified.
  const std::optional<DateTime> time = DateTime::FromBinaryText("621355968000000000");
  ASSERT_TRUE(time.has_value());
  EXPECT_EQ(time->Format(), "1970-01-01 00:00:00");
  EXPECT_EQ(time->Kind(), DateTimeKind::Unspecified);
  EXPECT_EQ(time->ToUnixSeconds(), 0);
  EXPECT_EQ(DateTime::UnixEpoch().ToBinaryText(), "621355968000000000");
  // The two operands differ in kind, yet the result is the plain 6 hours between their clock
  // readings.
  EXPECT_EQ((At(1970, 1, 1, 6, 0, DateTimeKind::Utc) - *time).TotalHours(), 6.0);
}

TEST(DateCode, KindBitsSelectTheKind) {
  ScopedEnv zone("TZ", India);
  constexpr int64_t ticks2024 = 638'396'640'000'000'000;  // 2024-01-01 00:00
  struct Case {
    int64_t code;
    DateTimeKind kind;
    const char* reads;
  };
  // Bits 62 and 63 pick the kind and the ticks stay the same. Only the local rows read
  // differently: the stored midnight is universal, and India adds 5:30.
  const Case cases[] = {
      {ticks2024, DateTimeKind::Unspecified, "2024-01-01 00:00:00"},
      {ticks2024 | (int64_t{1} << 62), DateTimeKind::Utc, "2024-01-01 00:00:00"},
      // Bit 63 alone and bits 63 and 62 together both mean local, stored as universal.
      {static_cast<int64_t>(static_cast<uint64_t>(ticks2024) | (uint64_t{1} << 63)), DateTimeKind::Local,
       "2024-01-01 05:30:00"},
      {static_cast<int64_t>(static_cast<uint64_t>(ticks2024) | (uint64_t{3} << 62)), DateTimeKind::Local,
       "2024-01-01 05:30:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::optional<DateTime> time = DateTime::FromBinary(c.code);
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(time->Kind(), c.kind);
    EXPECT_EQ(time->Format(), c.reads);
  }
  // 2^62 is 4611686018427387904, and adding ticks2024 gives this code.
  EXPECT_EQ(DateTime(ticks2024, DateTimeKind::Utc).ToBinary(), 5'250'082'658'427'387'904);
  EXPECT_EQ(DateTime(ticks2024, DateTimeKind::Unspecified).ToBinary(), ticks2024);
}

TEST(DateCode, LocalTimeIsStoredAsUniversalWithTheTopBit) {
  ScopedEnv zone("TZ", India);
  // The code holds 06:30: 638396640000000000 ticks for midnight plus 234000000000 for six and a
  // half hours. Subtracting 2^63 for the top bit gives the text below.
  const DateTime noon = At(2024, 1, 1, 12, 0, DateTimeKind::Local);
  // 06:30 universal, with bit 63 set: a negative number.
  EXPECT_EQ(noon.ToBinaryText(), "-8584975162854775808");
  const std::optional<DateTime> back = DateTime::FromBinaryText("-8584975162854775808");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Kind(), DateTimeKind::Local);
  EXPECT_EQ(back->Format(), "2024-01-01 12:00:00");
}

TEST(DateCode, LocalTimesRoundTripInEveryZone) {
  // A local DateTime keeps its clock reading as given, so samples built once, before TZ is set,
  // serve for each zone. The first and last are close enough to the ends of the calendar that some
  // zones push their universal time outside it.
  const DateTime samples[] = {
      At(1970, 1, 1, 0, 0, DateTimeKind::Local),  At(2000, 2, 29, 23, 59, DateTimeKind::Local),
      At(2024, 7, 15, 8, 30, DateTimeKind::Local), At(2024, 11, 3, 1, 30, DateTimeKind::Local),  // repeated hour
      At(2038, 1, 19, 3, 14, DateTimeKind::Local), At(9999, 12, 31, 23, 0, DateTimeKind::Local),
      At(1, 1, 1, 0, 0, DateTimeKind::Local),
  };
  for (const char* tz : {"UTC0", India, NewYork, Kiribati, Chatham, "<-12>12"}) {
    // The zone has to be set before ToBinary and FromBinary, as both convert with whatever zone is
    // current.
    ScopedEnv zone("TZ", tz);
    for (const DateTime& local : samples) {
      SCOPED_TRACE(std::string(tz) + " " + local.Format());
      const int64_t code = local.ToBinary();
      // Bit 63 is the sign bit, so the code of a local time is negative.
      EXPECT_LT(code, 0);
      const std::optional<DateTime> back = DateTime::FromBinary(code);
      ASSERT_TRUE(back.has_value());
      EXPECT_EQ(back->Kind(), DateTimeKind::Local);
      EXPECT_EQ(back->Ticks(), local.Ticks());
      // DateTime itself clamps to years 1..9999; only the code holds times past the ends.
      if (local.Year() > 1 && local.Year() < 9999) {
        EXPECT_EQ(local.ToUniversalTime().ToLocalTime().Ticks(), local.Ticks());
      }
    }
  }
}

TEST(DateCode, DaylightSavingGapsAndOverlapsTakeStandardTime) {
  ScopedEnv zone("TZ", NewYork);
  // 2024-11-03 01:30 happens twice; the standard-time one (06:30 universal) is meant.
  EXPECT_EQ(At(2024, 11, 3, 1, 30, DateTimeKind::Local).ToUniversalTime().Format(), "2024-11-03 06:30:00");
  // 2024-03-10 02:30 never happens; with the standard offset it is 07:30 universal,
  // which reads back as 03:30 daylight time.
  const DateTime skipped = At(2024, 3, 10, 2, 30, DateTimeKind::Local);
  EXPECT_EQ(skipped.ToUniversalTime().Format(), "2024-03-10 07:30:00");
  // Saving and loading a skipped time moves it by the hour of the gap, so such a time cannot be
  // among the round-trip samples above.
  EXPECT_EQ(DateTime::FromBinary(skipped.ToBinary())->Format(), "2024-03-10 03:30:00");
}

TEST(DateCode, UniversalTicksBelowYearOneWrapAt2To62) {
  ScopedEnv zone("TZ", Kiribati);
  // 05:00 local on the first day is 14 hours earlier in universal time: 9 hours
  // before tick 0, stored as 2^62 minus 9 hours, plus bit 63.
  const DateTime early = At(1, 1, 1, 5, 0, DateTimeKind::Local);
  // 9 hours are 324000000000 ticks. 4611686018427387904 minus that is 4611685694427387904, and
  // subtracting 2^63 for the top bit gives this value.
  EXPECT_EQ(early.ToBinary(), -4'611'686'342'427'387'904);
  const std::optional<DateTime> back = DateTime::FromBinary(early.ToBinary());
  ASSERT_TRUE(back.has_value());
  // Reading has to treat a count just below 2^62 as negative: 9 hours before tick 0, plus 14
  // hours, is 05:00 again.
  EXPECT_EQ(back->Format(), "0001-01-01 05:00:00");
  // Without bit 63 the same tick count is beyond the last representable time.
  EXPECT_FALSE(DateTime::FromBinary(4'611'685'694'427'387'904).has_value());
}

TEST(DateCode, UnspecifiedCountsAsLocalGoingUniversalAndAsUniversalGoingLocal) {
  ScopedEnv zone("TZ", India);
  // The same noon is shifted by 5:30 in opposite directions, back to 06:30 as local time and on to
  // 17:30 as universal time.
  const DateTime noon = At(2024, 1, 1, 12, 0, DateTimeKind::Unspecified);
  EXPECT_EQ(noon.ToUniversalTime().Format(), "2024-01-01 06:30:00");
  EXPECT_EQ(noon.ToUniversalTime().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(noon.ToLocalTime().Format(), "2024-01-01 17:30:00");
  EXPECT_EQ(noon.ToLocalTime().Kind(), DateTimeKind::Local);
}

TEST(DateCode, BadTextsAndOutOfRangeCodesDoNotRead) {
  // The whole text must be one decimal integer that fits 64 bits. Spaces on either side, an
  // exponent, a hex prefix, a doubled sign and a 20-digit number each make it unreadable.
  for (const char* text : {"", " 621355968000000000", "621355968000000000 ", "6.2e17", "abc", "0x10",
                           "99999999999999999999", "--1"})
    EXPECT_FALSE(DateTime::FromBinaryText(text).has_value()) << '"' << text << '"';
  // A single leading plus sign is accepted.
  EXPECT_TRUE(DateTime::FromBinaryText("+0").has_value());
  // The upper limit is inclusive: MaxTicks reads, one tick more does not.
  EXPECT_FALSE(DateTime::FromBinary(DateTime::MaxTicks + 1).has_value());
  EXPECT_EQ(DateTime::FromBinary(DateTime::MaxTicks)->Format(), "9999-12-31 23:59:59");
}

TEST(DateCode, CalendarPartsAreChecked) {
  struct Case {
    int year, month, day;
    bool valid;
  };
  // 2000 is a leap year because 400 divides it, while 1900 is divisible by 100 only. Years run
  // from 1 to 9999, and months and days start at 1.
  const Case cases[] = {
      {2000, 2, 29, true}, {2024, 2, 29, true}, {1900, 2, 29, false}, {2023, 2, 29, false},
      {2024, 4, 31, false}, {2024, 12, 31, true}, {0, 1, 1, false},     {10000, 1, 1, false},
      {2024, 13, 1, false}, {2024, 1, 0, false},
  };
  for (const Case& c : cases) {
    const std::optional<DateTime> time = DateTime::FromParts(c.year, c.month, c.day, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(time.has_value(), c.valid) << c.year << "-" << c.month << "-" << c.day;
    if (time) {
      EXPECT_EQ(time->Year(), c.year);
      EXPECT_EQ(time->Month(), c.month);
      EXPECT_EQ(time->Day(), c.day);
    }
  }
  // Midnight at the end of a day has to be written as hour 0 of the next day.
  EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, 24, 0, 0, DateTimeKind::Utc).has_value());
}
