/*
 * Builds one animation state machine shared by panels and turns its state into what is seen.
 * MakeAnimatedPanel attaches the machine and a PanelMotion. After each update PanelMotion reads
 * layer 0, works out an openness from 0 to 1, and Apply writes it as alpha and vertical offset.
 * The state names are the only link between the two halves, so renaming one means changing both.
 */
#include "content/PanelAnimation.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

namespace content {

using namespace platform;

std::shared_ptr<const AnimatorController> PanelController() {
  static const std::shared_ptr<const AnimatorController> shared = [] {
    AnimatorController panel;
    panel.name = "Panel";
    panel.parameters = {{"Open", AnimatorParameterType::Bool}};
    AnimatorLayer& base = panel.layers.emplace_back();
    // A panel is activated to open, so it starts in "Opening".
    base.defaultState = "Opening";
    const AnimatorCondition open{"Open", AnimatorConditionMode::If};
    const AnimatorCondition closed{"Open", AnimatorConditionMode::IfNot};
    // The close plays as the blend into "Closing": the state counts as
    // reached only when the blend is over.
    const AnimatorTransition toClosing{.destination = "Closing", .conditions = {closed},
                                       .duration = PanelCloseSeconds};
    base.states.push_back({.name = "Opening",
                           .length = PanelOpenSeconds,
                           .transitions = {toClosing, {.destination = "Opened", .hasExitTime = true, .duration = 0}}});
    base.states.push_back({.name = "Opened", .loop = true, .transitions = {toClosing}});
    // Reopening has no blend, so a panel caught here restarts "Opening" from zero openness.
    base.states.push_back({.name = "Closing",
                           .length = PanelCloseSeconds,
                           .transitions = {{.destination = "Opening", .conditions = {open}, .duration = 0}}});
    return BuildController(std::move(panel));
  }();
  return shared;
}

void MakeAnimatedPanel(GameObject& panel) {
  if (!panel.GetComponent<CanvasGroup>()) panel.AddComponent<CanvasGroup>();
  Animator& animator = panel.AddComponent<Animator>();
  animator.SetController(PanelController());
  // Panels move in real time, so one opened over a paused game still shows.
  animator.unscaledTime = true;
  panel.AddComponent<PanelMotion>();
}

// Starts hidden, so a newly activated panel does not flash at full alpha before the first late
// update.
void PanelMotion::OnEnable() {
  shown = 0;
  Apply();
}

void PanelMotion::OnLateUpdate() {
  const Animator* animator = GetComponent<Animator>();
  if (!animator) return;
  const AnimatorStateInfo current = animator->GetCurrentAnimatorStateInfo(0);
  float target = 1;
  if (current.IsName("Opening")) target = current.normalizedTime;
  if (current.IsName("Closing")) target = 0;
  // The blend scales down whatever openness was reached, so closing early does not jump to full.
  // With "Opening" at 0.5 and the blend at 0.25, the result is 0.75 * 0.5 = 0.375.
  if (animator->IsInTransition(0) && animator->GetNextAnimatorStateInfo(0).IsName("Closing"))
    target = (1 - animator->GetNextAnimatorStateInfo(0).normalizedTime) * (current.IsName("Opening") ? target : 1);
  shown = std::clamp(target, 0.0f, 1.0f);
  Apply();
}

void PanelMotion::Apply() {
  if (CanvasGroup* group = GetComponent<CanvasGroup>()) group->SetAlpha(shown);
  UiRect* rect = GetComponent<UiRect>();
  if (!rect) return;
  // Captured once, before any offset is written; reading it again later would add the slide to an
  // already shifted position.
  if (!haveRest_) {
    restPosition_ = rect->anchoredPosition;
    haveRest_ = true;
  }
  // Eased: quick at first, settling into place.
  const float rest = 1 - shown;
  // With slide at 60, shown 0 gives 60 units, 0.5 gives 15 and 1 gives none.
  rect->anchoredPosition = restPosition_ + Vector2{0, slide * rest * rest};
}

void PanelMotion::Reflect(Reflector<PanelMotion>& r) {
  r.Field("slide", &PanelMotion::slide).Field("shown", &PanelMotion::shown);
}

}  // namespace content
