/*
 * Fills panel texts through named operations of the scene's text binder, and builds and drives the
 * tutorial banner. BuildTutorialPanel leaves the banner inactive and puts the TutorialPanel
 * component on a separate object, whose update switches the banner on and off. The skip button
 * leads to Dismiss, which hides the banner and ends the tutorial through the gameplay manager.
 */
#include "content/PanelTexts.h"

#include "gameplay/GUIManager.h"
#include "gameplay/GameplayManager.h"
#include "localization/MultiLanguages.h"
#include "localization/Translate.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace content {

using platform::Color;
using platform::GameObject;
using platform::Vector2;

// The operation is looked up by name at run time, so a misspelt binding still compiles and shows
// up only as a warning. timesBound counts only the calls that found their operation.
void PanelTextBinding::Bind() {
  game::Translate* translate = game::Translate::Current();
  if (!translate) return;
  const platform::OperationInfo* op = translate->Type().FindOperation(binding);
  if (!op) {
    if (platform::Log::Once("PanelTextBinding " + binding)) platform::Log::Warn("no text binding ", binding);
    return;
  }
  // The cast to void* gives the address of the most derived object, which can differ from that of
  // a base part.
  op->invoke(dynamic_cast<void*>(translate), {});
  ++timesBound;
}

void PanelTextBinding::Reflect(platform::Reflector<PanelTextBinding>& r) {
  r.Field("binding", &PanelTextBinding::binding)
      .Field("timesBound", &PanelTextBinding::timesBound)
      .Op("Bind", &PanelTextBinding::Bind);
}

// Works out the wanted state afresh each frame, so the banner returns by itself once the open
// panels close, unless it was dismissed.
void TutorialPanel::OnUpdate() {
  GameObject* banner = panel.Get();
  if (!banner) return;
  const game::GameplayManager* manager = game::GameplayManager::instantiate.Get();
  bool show = !dismissed && manager && manager->isTutorial;
  // Out of the way while a panel of the interface is open.
  if (const game::GUIManager* gui = show ? platform::FindObjectOfType<game::GUIManager>() : nullptr) {
    // One active panel is enough to hide the banner. A panel switched on under an inactive parent
    // does not count.
    for (const platform::Ref<GameObject>& open : gui->panels)
      if (const GameObject* p = open.Get(); p && p->activeInHierarchy()) show = false;
  }
  if (banner->activeSelf() != show) banner->SetActive(show);
}

void TutorialPanel::Dismiss() {
  dismissed = true;
  if (GameObject* banner = panel.Get()) banner->SetActive(false);
  // Skip ends the tutorial itself, not only its banner.
  if (game::GameplayManager* manager = game::GameplayManager::instantiate.Get()) manager->SkipTutorial();
}

void TutorialPanel::Reflect(platform::Reflector<TutorialPanel>& r) {
  r.Field("panel", &TutorialPanel::panel)
      .Field("dismissed", &TutorialPanel::dismissed)
      .Op("Dismiss", &TutorialPanel::Dismiss);
}

namespace {

// Anchor and pivot are the same point, so the position is the gap between matching corners: {0, 1}
// with {40, -110} puts the top-left corner 40 units right of and 110 below the parent's.
GameObject& Box(platform::World& world, GameObject& parent, const char* name, Vector2 anchor, Vector2 position,
                Vector2 size) {
  GameObject& o = world.CreateObject(name, &parent);
  auto& rect = o.AddComponent<platform::UiRect>();
  rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return o;
}

platform::Text& Words(platform::World& world, GameObject& parent, const char* name, game::TextKey key, Vector2 size,
                      float fontSize, Color color) {
  GameObject& o = Box(world, parent, name, {0.5f, 0.5f}, {0, 0}, size);
  platform::Text& text = o.AddComponent<platform::Text>();
  text.text = game::MultiLanguages::Text(key);
  text.fontSize = fontSize;
  text.alignment = platform::TextAnchor::MiddleCenter;
  text.color = color;
  return text;
}

}  // namespace

void BuildTutorialPanel(platform::World& world, GameObject& canvas) {
  const Color amber{1, 0.78f, 0.35f, 1};
  GameObject& banner = Box(world, canvas, "TutorialPanel", {0, 1}, {40, -110}, {420, 150});
  platform::Image& back = banner.AddComponent<platform::Image>();
  back.color = Color{0.1f, 0.1f, 0.11f, 0.82f};
  back.raycastTarget = false;
  GameObject& header = Box(world, banner, "HeaderRow", {0.5f, 1}, {0, -10}, {400, 60});
  Words(world, header, "Header", game::TextKey::TUTORIAL, {400, 60}, 40, amber);
  GameObject& skip = Box(world, banner, "SkipButton", {0.5f, 0}, {0, 12}, {220, 62});
  skip.AddComponent<platform::Image>().color = Color{0.22f, 0.2f, 0.18f, 0.95f};
  platform::Button& button = skip.AddComponent<platform::Button>();
  Words(world, skip, "SkipText", game::TextKey::SKIP, {210, 56}, 32, platform::Color::White());
  banner.AddComponent<PanelTextBinding>().binding = "TranslateTutorial";
  banner.SetActive(false);

  // The component sits outside the banner it switches, so hiding the banner does not stop the
  // update that must show it again.
  GameObject& owner = world.CreateObject("TutorialBanner");
  TutorialPanel& tutorial = owner.AddComponent<TutorialPanel>();
  tutorial.panel = banner;
  // The listener holds a Ref and checks it at each click, so a click after the component is gone
  // does nothing.
  button.onClick.AddListener([self = platform::Ref<TutorialPanel>(&tutorial)] {
    if (TutorialPanel* t = self.Get()) t->Dismiss();
  });
}

}  // namespace content
