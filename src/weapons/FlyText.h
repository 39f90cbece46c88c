#pragma once
// A short-lived interface text: it fades in where it was created, then glides
// towards the interface object named `objectName` while fading out, and
// removes itself 3 seconds after it started. Aimed at the tutorial line
// "TutorialMessage", it hides that line during its life and hands its own
// text over to it on arrival.
//
// Its object needs a canvas group (the alpha) and a text widget (the content).
// Main thread only.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {
class Text;
}

namespace game {

class FlyText : public platform::Component {
  SKORRIN_COMPONENT(FlyText)
 public:
  /// Name of the scene object to fly to.
  std::string objectName;
  /// False forces `delta` to 3 every frame.
  bool needAlpha = true;
  bool textFly = false;      // the flight is running
  bool textAppears = false;  // the fade-in is running
  /// Fade-in rate (alpha per second) and flight interpolation speed.
  float delta = 4;
  platform::Ref<platform::GameObject> flyToText;  // found when it starts
  platform::Ref<platform::Text> tutorialMessage;  // the target's text widget

  /// The target line that takes over the text on arrival.
  static constexpr const char* TutorialMessageName = "TutorialMessage";
  static constexpr double FadeInSeconds = 2;
  static constexpr double FlightSeconds = 1;

  void OnStart() override;
  void OnUpdate() override;

  static void Reflect(platform::Reflector<FlyText>& r);

 private:
  platform::Sequence Fly();
  bool AimsAtTutorialMessage() const { return objectName == TutorialMessageName; }
};

}  // namespace game
