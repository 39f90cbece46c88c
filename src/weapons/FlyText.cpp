/*
 * Moves a text through fade-in, flight and removal. Fly is the clock: it raises and drops
 * `textAppears` and `textFly`, while OnUpdate reads those flags and changes alpha and position
 * frame by frame.
 */
#include "weapons/FlyText.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace game {

void FlyText::OnStart() {
  // With no target the text stays where and as it was made.
  platform::GameObject* target = objectName.empty() ? nullptr : platform::Find(objectName);
  if (!target) {
    // The name is part of the key, so each missing target is reported once.
    if (platform::Log::Once("FlyText.target." + objectName))
      platform::Log::Warn("FlyText: no object \"", objectName, "\" to fly to");
    return;
  }
  flyToText = target;
  tutorialMessage = target->GetComponent<platform::Text>();
  StartSequence(Fly());
}

platform::Sequence FlyText::Fly() {
  if (AimsAtTutorialMessage() && tutorialMessage) tutorialMessage->SetEnabled(false);
  if (auto* group = GetComponent<platform::CanvasGroup>()) group->SetAlpha(0);
  textAppears = true;
  co_await platform::Seconds(FadeInSeconds);

  textAppears = false;
  textFly = true;
  co_await platform::Seconds(FlightSeconds);

  textFly = false;
  // Tested again after the waits, as the widget may have gone in the meantime.
  if (AimsAtTutorialMessage() && tutorialMessage) {
    tutorialMessage->SetEnabled(true);
    if (auto* own = GetComponent<platform::Text>()) tutorialMessage->text = own->text;
  }
  platform::Destroy(gameObject());
}

void FlyText::OnUpdate() {
  if (!needAlpha) delta = 3;
  const float deltaTime = platform::Time::deltaTime();
  auto* group = GetComponent<platform::CanvasGroup>();
  // At the default rate of 4 the alpha gets from 0 to 1 in 0.25 s, well within the 2 s phase.
  if (textAppears && group) group->SetAlpha(group->alpha() + delta * deltaTime);
  if (textFly) {
    if (flyToText) {
      platform::Transform& t = transform();
      // Covers a share of the remaining distance per frame, 8% at `delta` 4 and 0.02 s, so the
      // glide slows near the target. Both positions are local to their parents.
      t.SetLocalPosition(
          platform::Vector3::Lerp(t.localPosition(), flyToText->transform().localPosition(), delta * deltaTime));
    }
    if (group) group->SetAlpha(group->alpha() - deltaTime);
  }
}

void FlyText::Reflect(platform::Reflector<FlyText>& r) {
  r.Field("objectName", &FlyText::objectName)
      .Field("needAlpha", &FlyText::needAlpha)
      .Field("textFly", &FlyText::textFly)
      .Field("textAppears", &FlyText::textAppears)
      .Field("delta", &FlyText::delta)
      .Field("flyToText", &FlyText::flyToText)
      .Field("tutorialMessage", &FlyText::tutorialMessage);
}

}  // namespace game
