#pragma once
// Text binding for panels that the interface opens and shows: each time the
// panel's object becomes active, the scene's text binder fills the panel's
// named texts ("SkipText", "RateYesText", ...) through one of its binding
// operations. Also the tutorial banner of the first game.

#include <string>

#include "platform/core/Component.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace content {

class PanelTextBinding : public platform::Component {
  SKORRIN_COMPONENT(PanelTextBinding)
 public:
  std::string binding;  // a Translate operation: "TranslateTutorial", "TranslateRateWindow", ...
  int timesBound = 0;

  void OnEnable() override { Bind(); }
  /// Calls the binding on the scene's binder; without a binder nothing happens.
  void Bind();
  static void Reflect(platform::Reflector<PanelTextBinding>& r);
};

/// Shows the tutorial banner while the first-run tutorial runs; the banner's
/// skip button ends the tutorial and puts the banner away.
class TutorialPanel : public platform::Component {
  SKORRIN_COMPONENT(TutorialPanel)
 public:
  platform::Ref<platform::GameObject> panel;
  bool dismissed = false;

  void OnUpdate() override;
  void Dismiss();
  static void Reflect(platform::Reflector<TutorialPanel>& r);
};

/// The banner "TutorialPanel" ("Header", "SkipButton" with "SkipText") at the
/// top-left of `canvas`, hidden until the tutorial runs.
void BuildTutorialPanel(platform::World& world, platform::GameObject& canvas);

}  // namespace content
