#pragma once
// The player's plank kinds: which are owned and which is selected. Kind 0 is
// always owned. Ownership ("plankIsBuying_" + kind) and the selection
// ("currentPlankID") live in the store; prices come from the balance table
// of planks, names from the text table. One per game scene.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace game {

class GameplayManager;

/// One plank kind.
struct Planks {
  /// The plank object of this kind; its PlankManager's plankID equals the kind.
  platform::Ref<platform::GameObject> plankTemplate;
  std::string image;  // icon sprite in the shop list
  std::string name;   // replaced at start by the localized name
  int price = 0;      // replaced at start from the balance table
  bool isBuying = false;
  static void Reflect(platform::Reflector<Planks>& r);
};

class PlayerPlanks : public platform::Component {
  SKORRIN_COMPONENT(PlayerPlanks)
 public:
  int currentPlankID = 0;
  std::vector<Planks> planks;  // in kind order 0, 1, 2, ...
  platform::Ref<GameplayManager> gameManager;

  void OnStart() override;
  /// Names, prices and ownership of every kind, from the texts, the balance and the store.
  void PlankInventoryUpdate();
  /// Not guarded: the row's buy button is enabled only when the money suffices.
  void BuyPlank(int id);
  void SetCurrentPlank(int id);
  /// The template of the stored selection (kind 0 when the stored kind is
  /// outside the list); null with no kinds.
  platform::GameObject* GetCurrentPlank();

  /// The localized name of a kind; kinds above 4 take kind 0's name.
  static std::string KindName(int kind);

  static void Reflect(platform::Reflector<PlayerPlanks>& r);

 private:
  bool IsKind(int id) const { return id >= 0 && static_cast<size_t>(id) < planks.size(); }
};

}  // namespace game
