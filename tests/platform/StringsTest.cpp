/*
 * Checks that numbers are printed as briefly as an exact read back allows, and that parsing
 * accepts a text only as a whole.
 */
#include <gtest/gtest.h>

#include "platform/core/Strings.h"

using namespace platform;

TEST(Strings, FloatsPrintInShortestRoundTripForm) {
  EXPECT_EQ(FormatFloat(1.5f), "1.5");
  EXPECT_EQ(FormatFloat(0.05f), "0.05");
  EXPECT_EQ(FormatFloat(3.0f), "3");
  EXPECT_EQ(FormatDouble(0.1), "0.1");
}

TEST(Strings, NumbersParseWholeTextOnly) {
  EXPECT_EQ(ParseInt("42"), 42);
  EXPECT_EQ(ParseInt("-7"), -7);
  // A failed parse gives an empty optional, not zero.
  EXPECT_FALSE(ParseInt("4x").has_value());
  EXPECT_FALSE(ParseInt("").has_value());
  EXPECT_FALSE(ParseInt(" 4").has_value());
  EXPECT_DOUBLE_EQ(*ParseDouble("2.25"), 2.25);
  EXPECT_FALSE(ParseDouble("2,25").has_value());
  EXPECT_FALSE(ParseDouble("1e").has_value());
}
