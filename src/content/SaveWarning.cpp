/*
 * Shows a notice on the canvas while the preference store reports that saving fails. The holder
 * object stays active and its SaveWarning component checks the store in each late update,
 * switching the child line on or off. The line is found by name, so the builder and the update
 * share one constant.
 */
#include "content/SaveWarning.h"

#include "content/PanelWidgets.h"
#include "localization/MultiLanguages.h"
#include "platform/core/GameObject.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"

namespace content {

namespace {
constexpr const char* LineName = "SaveWarningLine";
}

void SaveWarning::OnLateUpdate() {
  platform::Transform* line = transform().Find(LineName);
  if (!line) return;
  const bool show = platform::PrefStore::Current().SavingFails();
  if (show) {
    // The text is set before the line is shown and again each frame while it shows, so a language
    // change appears without reopening it.
    if (auto* text = line->gameObject().GetComponentInChildren<platform::Text>(true))
      text->text = game::MultiLanguages::Text(game::TextKey::PROGRESS_NOT_SAVED);
  }
  if (line->gameObject().activeSelf() != show) line->gameObject().SetActive(show);
}

void SaveWarning::Reflect(platform::Reflector<SaveWarning>&) {}

void AddSaveWarning(platform::World& world, platform::GameObject& canvas, float top) {
  platform::GameObject& holder = world.CreateObject("SaveWarning", &canvas);
  holder.AddComponent<platform::UiRect>().Stretch();
  holder.AddComponent<SaveWarning>();
  // Anchor and pivot are both the top centre, hence the minus sign: a top of 100 puts the line's
  // upper edge 100 units below the canvas's.
  platform::GameObject& line = panel::Rect(world, holder, LineName, {0.5f, 1}, {0, -top}, {1000, 84});
  platform::Image& back = line.AddComponent<platform::Image>();
  back.color = platform::Color{0.45f, 0.06f, 0.05f, 0.88f};
  back.raycastTarget = false;  // a notice: touches go through to the game
  platform::Text& text = panel::Line(world, line, "SaveWarningText", {0.5f, 0.5f}, {0, 0}, {960, 80}, 30,
                                     platform::Color{1, 0.93f, 0.85f, 1});
  text.text = game::MultiLanguages::Text(game::TextKey::PROGRESS_NOT_SAVED);
  line.SetActive(false);
}

}  // namespace content
