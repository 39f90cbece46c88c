/*
 * Checks that a data file looked up by name in the built-in resources has the same bytes as its
 * copy in the source tree, and that other names find nothing.
 */
#include "platform/core/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/TestSupport.h"

namespace {

using platform::BuiltInResources;

TEST(BuiltInResourcesTest, HoldTheDataFilesAsBuiltAndNothingElse) {
  testing_support::LogCapture log;
  // Binary mode stops line endings from being translated on Windows, which would make a
  // byte-for-byte comparison fail.
  std::ifstream file(std::string(SKORRIN_SOURCE_DIR) + "/data/balancesettings-2.0.xml", std::ios::binary);
  ASSERT_TRUE(file);
  std::ostringstream text;
  text << file.rdbuf();

  auto found = BuiltInResources::Find("balancesettings-2.0.xml");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, text.str());
  EXPECT_EQ(BuiltInResources::LoadText("balancesettings-2.0.xml"), text.str());

  const auto names = BuiltInResources::Names();
  EXPECT_NE(std::find(names.begin(), names.end(), "balancesettings-2.0.xml"), names.end());
  EXPECT_FALSE(BuiltInResources::Find("balancesettings-2.0"));
  EXPECT_FALSE(BuiltInResources::Find(""));
  EXPECT_FALSE(BuiltInResources::LoadText("missing.xml"));
}

}  // namespace
