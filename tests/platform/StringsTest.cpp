/*
 * Checks conversion between numbers and text: shortest printing, strict parsing, and agreement of
 * the portable versions with the default ones. The last test gathers doubles and floats in stages,
 * compares how both versions print them, then feeds the printed doubles to both parsers. Results
 * are compared exactly, with no tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Strings.h"

using namespace platform;

// The text is the shortest that reads back as the same value, so 0.05f gives 0.05 and not the long
// expansion of the nearest float. Whole numbers carry no point.
TEST(Strings, FloatsPrintInShortestRoundTripForm) {
  EXPECT_EQ(FormatFloat(1.5f), "1.5");
  EXPECT_EQ(FormatFloat(0.05f), "0.05");
  EXPECT_EQ(FormatFloat(3.0f), "3");
  EXPECT_EQ(FormatDouble(0.1), "0.1");
}

TEST(Strings, NumbersParseWholeTextOnly) {
  EXPECT_EQ(ParseInt("42"), 42);
  EXPECT_EQ(ParseInt("-7"), -7);
  EXPECT_FALSE(ParseInt("4x").has_value());
  EXPECT_FALSE(ParseInt("").has_value());
  EXPECT_FALSE(ParseInt(" 4").has_value());
  EXPECT_DOUBLE_EQ(*ParseDouble("2.25"), 2.25);
  EXPECT_FALSE(ParseDouble("2,25").has_value());
  EXPECT_FALSE(ParseDouble("1e").has_value());
}

// The portable number texts (the browser build's) against the standard
// library's: special values, powers of two and ten, neighbours of round
// numbers, and random bit patterns of every exponent.
TEST(Strings, PortableNumberTextsMatchTheStandardOnes) {
  std::vector<double> doubles = {0.0, -0.0, 1.0, -1.0, 0.1, 0.3, 1.5, 100, 1e15, 1e16, 1e17, 1e21, 1e22, 1e23,
                                 123456, 1234567, 0.001, 0.0001, 1e-5, 5e-324, 2.2250738585072014e-308,
                                 1.7976931348623157e308, 9007199254740993.0, 0.1 + 0.2, 1.0 / 3.0, 2.5e-7};
  std::vector<float> floats = {0.0f, 1.0f, 0.05f, 0.1f, 3.14159f, 1e-45f, 1.17549435e-38f, 3.4028235e38f,
                               16777216.0f, 1e7f, 1e8f, 123456.7f, 1e-4f};
  // From the smallest subnormal, 2^-1074, in steps of 7 up to 2^1019; the float loop runs from
  // 2^-149 in steps of 3 to exactly 2^127.
  for (int e = -1074; e <= 1023; e += 7) doubles.push_back(std::ldexp(1.0, e));
  for (int e = -149; e <= 127; e += 3) floats.push_back(std::ldexp(1.0f, e));
  // The fixed seed makes a failing value come up again on the next run.
  std::mt19937_64 random(20250520);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = random();
    double d;
    // Random bits fill the exponent field evenly, so very large and very small magnitudes turn up
    // as often as ordinary ones.
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) doubles.push_back(d);
    const uint32_t fbits = static_cast<uint32_t>(bits >> 17);
    float f;
    std::memcpy(&f, &fbits, sizeof f);
    if (std::isfinite(f)) floats.push_back(f);
  }
  // The loop above drops infinities and NaN, so they are added once here.
  for (double d : {HUGE_VAL, -HUGE_VAL, std::nan("")}) doubles.push_back(d);
  for (double d : doubles) ASSERT_EQ(portable::FormatDouble(d), FormatDouble(d)) << d;
  for (float f : floats) ASSERT_EQ(portable::FormatFloat(f), FormatFloat(f)) << f;

  // ParseDouble strips one leading '+' before either parser sees the text.
  std::vector<std::string> texts = {"0", "-0", "1", "2.25", ".5", "5.", "-.5", "1e3", "1E-3", "1e+3", "1e",
                                    "1e+", "e3", ".", "-", "", "2,25", "0x10", "1.2.3", "inf", "-Infinity",
                                    "INF", "nan", "NaN", "infx", "1e400", "-1e400", "1e-400", "4.9e-324",
                                    "2.2250738585072011e-308", "00012", "1_000", " 1", "1 ", "+1", "--1",
                                    "123456789012345678901234567890", "0.000000000000000000000000000001"};
  for (double d : doubles) texts.push_back(FormatDouble(d));
  for (const std::string& text : texts) {
    std::string_view view = text;
    // The portable parser is called directly, so the sign has to be removed by hand: "+1" becomes
    // "1".
    if (!view.empty() && view.front() == '+') view.remove_prefix(1);
    const std::optional<double> expected = ParseDouble(text);
    // Both refuse what is not finite: no value the game reads may be.
    std::optional<double> got = view.empty() ? std::nullopt : portable::ParseDouble(view);
    if (got && !std::isfinite(*got)) got.reset();
    ASSERT_EQ(got.has_value(), expected.has_value()) << '"' << text << '"';
    if (!expected) continue;
    if (std::isnan(*expected)) {
      EXPECT_TRUE(std::isnan(*got)) << text;
    } else {
      // Negative zero equals zero under ==, so only the sign bit tells whether "-0" kept its
      // minus.
      EXPECT_EQ(std::signbit(*got), std::signbit(*expected)) << text;
      EXPECT_EQ(*got, *expected) << text;
    }
  }
}
