/*
 * Checks how KeyMap ties actions to a key, a mouse button or a wheel direction, and how such a
 * binding is read through Input. The tests feed an event, call Input::BeginFrame to make it count,
 * and only then ask Pressed or Held.
 */
#include <gtest/gtest.h>

#include "platform/kit/KeyMap.h"

using namespace platform;

namespace {

// Input and KeyMap hold state shared by the whole process, so both are reset on either side of a
// test and a rebinding cannot leak into the next one.
struct KeyMapTest : ::testing::Test {
  void SetUp() override { Input::Reset(); KeyMap::ResetToDefaults(); }
  void TearDown() override { Input::Reset(); KeyMap::ResetToDefaults(); }
};

TEST_F(KeyMapTest, NamesTheDefaultInputOfEachAction) {
  const std::pair<InputAction, const char*> cases[] = {
      {InputAction::Use, "E"},       {InputAction::Reload, "R"},   {InputAction::Pause, "Esc"},
      {InputAction::Jump, "Space"},  {InputAction::Run, "Shift"},  {InputAction::Slot5, "5"},
      {InputAction::Fire, "LMB"},    {InputAction::Aim, "RMB"},    {InputAction::NextWeapon, "Wheel down"},
  };
  for (auto [action, name] : cases) EXPECT_EQ(KeyMap::Name(action), name) << KeyMap::ActionId(action);
}

TEST_F(KeyMapTest, IdsRoundTripAndDefaultsAreDistinct) {
  for (size_t i = 0; i < KeyMap::ActionCount; ++i) {
    const auto action = static_cast<InputAction>(i);
    EXPECT_EQ(KeyMap::ActionFromId(KeyMap::ActionId(action)), action);
    // ActionFor gives one holder of an input, so with a shared default this would fail for the
    // other action.
    EXPECT_EQ(KeyMap::ActionFor(KeyMap::Default(action)), action) << "two actions share a default input";
  }
  EXPECT_EQ(KeyMap::ActionFromId("nope"), std::nullopt);
}

TEST_F(KeyMapTest, RebindingMovesTheActionAndReportsTheOtherHolder) {
  // Use holds E by default, so it is the action returned.
  EXPECT_EQ(KeyMap::Set(InputAction::Heal, InputBinding::OfKey(Key::E)), InputAction::Use);
  EXPECT_EQ(KeyMap::Name(InputAction::Heal), "E");

  Input::FeedKey(Key::E, true);
  Input::BeginFrame();
  EXPECT_TRUE(KeyMap::Pressed(InputAction::Heal));
  EXPECT_TRUE(KeyMap::Held(InputAction::Heal));
  EXPECT_FALSE(KeyMap::Held(InputAction::Reload));

  Input::SetKeyboardCaptured(true);
  EXPECT_FALSE(KeyMap::Held(InputAction::Heal)) << "a text line owns the keyboard";
  Input::SetKeyboardCaptured(false);

  KeyMap::ResetToDefaults();
  EXPECT_EQ(KeyMap::Name(InputAction::Heal), "H");
}

TEST_F(KeyMapTest, WheelActionsFireInTheFrameTheWheelMoved) {
  Input::FeedScroll(-1);
  Input::BeginFrame();
  EXPECT_TRUE(KeyMap::Pressed(InputAction::NextWeapon));
  EXPECT_FALSE(KeyMap::Pressed(InputAction::PreviousWeapon));
  // No scroll was fed for this frame, so the earlier movement must be gone.
  Input::BeginFrame();
  EXPECT_FALSE(KeyMap::Pressed(InputAction::NextWeapon));
}

}  // namespace
