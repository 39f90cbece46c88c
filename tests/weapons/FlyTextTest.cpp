/*
 * Steps a floating text through its life in fixed frames: it fades in where it was made, flies to
 * the object named as its target from about 2 s while fading out, and is gone after 3 s. The
 * tutorial line is a special target, hidden meanwhile and then given the text. Each test spawns
 * its text on the shared canvas and finds it again by name, so a loop must destroy one before
 * spawning the next.
 */
#include "weapons/FlyText.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/TestSupport.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace {

using game::FlyText;
using platform::GameObject;

constexpr double Frame = 1.0 / 60.0;

// A canvas with the tutorial line, a money line and one floating text.
class FlyTextTest : public ::testing::Test {
 protected:
  FlyTextTest() {
    canvas_ = &world_.CreateObject("Canvas");
    canvas_->AddComponent<platform::Canvas>();
    tutorialLine_ = &Line("TutorialMessage", "old line", {0, 400, 0});
    moneyLine_ = &Line("MoneyText", "500", {800, 480, 0});
  }

  platform::Text& Line(const char* name, const char* text, platform::Vector3 at) {
    GameObject& object = world_.CreateObject(name, canvas_);
    object.transform().SetLocalPosition(at);
    auto& line = object.AddComponent<platform::Text>();
    line.text = text;
    return line;
  }

  FlyText& Spawn(const std::string& target, const char* text = "Nail a plank", bool needAlpha = true) {
    GameObject& object = world_.CreateObject("FlyingText", canvas_);
    object.transform().SetLocalPosition({0, -100, 0});
    object.AddComponent<platform::Text>().text = text;
    object.AddComponent<platform::CanvasGroup>();
    auto& fly = object.AddComponent<FlyText>();
    fly.objectName = target;
    fly.needAlpha = needAlpha;
    return fly;
  }

  // Rounds to the nearest whole frame, so 0.1 s is 6 frames.
  void RunSeconds(double seconds) {
    const int frames = static_cast<int>(seconds / Frame + 0.5);
    for (int i = 0; i < frames; ++i) world_.RunFrame(Frame);
  }
  // Null once the text has destroyed itself, so Alpha() may only be called while it exists.
  GameObject* Flying() const { return world_.Find("FlyingText"); }
  float Alpha() const { return Flying()->GetComponent<platform::CanvasGroup>()->alpha(); }

  testing_support::LogCapture log_;
  platform::World world_;
  GameObject* canvas_ = nullptr;
  platform::Text* tutorialLine_ = nullptr;
  platform::Text* moneyLine_ = nullptr;
};

// With needAlpha the alpha rises by 4 a second, so 0.1 s gives 0.4, and it stops at 1. Without it
// the rate is 3, so 0.25 s gives 0.75.
TEST_F(FlyTextTest, FadesInAtItsRate) {
  struct Case {
    bool needAlpha;
    double seconds;
    float alpha;
  };
  for (const Case c : {Case{true, 0.1, 0.4f}, Case{true, 0.25, 1}, Case{true, 1.5, 1}, Case{false, 0.25, 0.75f}}) {
    SCOPED_TRACE((c.needAlpha ? "needAlpha, " : "no needAlpha, ") + std::to_string(c.seconds) + " s");
    FlyText& fly = Spawn("MoneyText", "+25$", c.needAlpha);
    RunSeconds(c.seconds);
    EXPECT_NEAR(Alpha(), c.alpha, 1e-4f);
    EXPECT_TRUE(fly.textAppears);
    EXPECT_FALSE(fly.textFly);
    world_.Destroy(*Flying());
    world_.RunFrame(Frame);
  }
}

TEST_F(FlyTextTest, FliesToItsTargetFadingOutAndIsGoneAfterThreeSeconds) {
  FlyText& fly = Spawn("MoneyText", "+25$");
  RunSeconds(2.05);
  EXPECT_TRUE(fly.textFly);
  EXPECT_FALSE(fly.textAppears);
  RunSeconds(0.9);  // near the end of the flight: almost there, almost transparent
  ASSERT_NE(Flying(), nullptr);
  EXPECT_LT(Alpha(), 0.1f);
  // The whole flight is about 988 units long, so under 40 left means it has nearly arrived.
  EXPECT_LT(platform::Vector3::Distance(Flying()->transform().localPosition(), {800, 480, 0}), 40);
  RunSeconds(0.1);
  EXPECT_EQ(Flying(), nullptr);
  // Any other target keeps its own text.
  EXPECT_EQ(moneyLine_->text, "500");
  EXPECT_TRUE(moneyLine_->enabled());
}

// The old text must stay in place, hidden, until the flight ends; the line is then shown again
// with the new text.
TEST_F(FlyTextTest, AimedAtTheTutorialLineItHidesItThenHandsItsTextOver) {
  Spawn(FlyText::TutorialMessageName, "Nail a plank");
  world_.RunFrame(Frame);
  EXPECT_FALSE(tutorialLine_->enabled());
  RunSeconds(2.8);
  EXPECT_FALSE(tutorialLine_->enabled());
  EXPECT_EQ(tutorialLine_->text, "old line");
  RunSeconds(0.3);
  EXPECT_EQ(Flying(), nullptr);
  EXPECT_TRUE(tutorialLine_->enabled());
  EXPECT_EQ(tutorialLine_->text, "Nail a plank");
}

// An empty name and one that matches nothing both leave the text visible and still, even after 4
// s, when a text with a target would be gone.
TEST_F(FlyTextTest, WithNoTargetItStaysAsMade) {
  for (const char* target : {"", "Nowhere"}) {
    SCOPED_TRACE(std::string("target \"") + target + "\"");
    FlyText& fly = Spawn(target);
    RunSeconds(4);
    ASSERT_NE(Flying(), nullptr);
    EXPECT_EQ(Alpha(), 1);
    EXPECT_FALSE(fly.textAppears);
    EXPECT_EQ(Flying()->transform().localPosition(), platform::Vector3(0, -100, 0));
    world_.Destroy(*Flying());
    world_.RunFrame(Frame);
  }
  EXPECT_FALSE(log_.Warnings().empty());
}

}  // namespace
