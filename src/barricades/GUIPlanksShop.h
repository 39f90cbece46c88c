#pragma once
// The plank shop's scrolling list: one row per plank kind, copied from a row
// template and stacked downwards, rebuilt each time the list is enabled.
// A row (GUIPlanksCollector) shows the kind's icon, name and price, a buy
// button (enabled when the money suffices) for a kind not owned, and a
// select button (enabled unless the kind is selected) for an owned one.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Button;
class Image;
class Text;
class UiRect;
}  // namespace platform

namespace game {

class GameplayManager;
class PlayerPlanks;

class GUIPlanksShop : public platform::Component {
  SKORRIN_COMPONENT(GUIPlanksShop)
 public:
  /// Row placement in the content area: x of a row's centre and the gap
  /// above the first row (and below the last: the content area is the rows'
  /// extent with that margin, so the list scrolls once they overflow it).
  static constexpr float RowX = 403.25f;
  static constexpr float TopGap = 15;

  platform::Ref<platform::UiRect> canvas;    // content of the scrolling list
  platform::Ref<platform::UiRect> plankItem;  // row template, with a GUIPlanksCollector
  int numItem = 0;
  platform::Ref<PlayerPlanks> playerPlanks;

  void OnCreate() override;
  void OnEnable() override;
  void UpdateGUIPlanks();
  void AddItemToRaw(int id);
  void Clear();

  static void Reflect(platform::Reflector<GUIPlanksShop>& r);
};

class GUIPlanksCollector : public platform::Component {
  SKORRIN_COMPONENT(GUIPlanksCollector)
 public:
  platform::Ref<platform::Image> iconImage;
  platform::Ref<platform::Text> nameText;
  platform::Ref<platform::Button> upgradeButton;  // buy
  platform::Ref<platform::Button> useButton;      // select
  platform::Ref<platform::Text> priceText;
  int plankID = 0;
  platform::Ref<PlayerPlanks> playerPlanks;
  platform::Ref<GUIPlanksShop> plankShop;
  platform::Ref<GameplayManager> gameManager;

  void OnStart() override;
  void OnLateUpdate() override;

  static void Reflect(platform::Reflector<GUIPlanksCollector>& r);
};

}  // namespace game
