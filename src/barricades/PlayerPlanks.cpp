/*
 * Keeps the list of plank kinds, which of them are owned and which one is selected. Ownership and
 * selection live in the preference store; names come from the localized texts and prices from the
 * balance table, and PlankInventoryUpdate copies all but the selection into the list that the shop
 * rows read. Nailing a plank asks GetCurrentPlank for the template.
 */
#include "barricades/PlayerPlanks.h"

#include "balance/BalanceSettings.h"
#include "gameplay/GameplayManager.h"
#include "localization/MultiLanguages.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"

namespace game {

using namespace platform;

namespace {
std::string OwnedKey(int id) { return "plankIsBuying_" + std::to_string(id); }
}  // namespace

void Planks::Reflect(Reflector<Planks>& r) {
  r.Field("plankTemplate", &Planks::plankTemplate)
      .Field("image", &Planks::image)
      .Field("name", &Planks::name)
      .Field("price", &Planks::price)
      .Field("isBuying", &Planks::isBuying);
}

void PlayerPlanks::OnStart() {
  gameManager = GameplayManager::instantiate.Get() ? GameplayManager::instantiate.Get()
                                                   : World::Current().FindObjectOfType<GameplayManager>();
  PrefStore& store = PrefStore::Current();
  currentPlankID = store.GetInt("currentPlankID", 0);
  // Kind 0 is owned from the start. It is stored before the update below, which reads ownership
  // back from the store.
  store.SetInt(OwnedKey(0), 1);
  PlankInventoryUpdate();
}

std::string PlayerPlanks::KindName(int kind) {
  static constexpr TextKey names[] = {TextKey::PLANK_0, TextKey::PLANK_1, TextKey::PLANK_2, TextKey::PLANK_3,
                                      TextKey::PLANK_4};
  // A kind outside 0 to 4 gets the name of kind 0.
  return MultiLanguages::Text(kind >= 0 && kind <= 4 ? names[kind] : TextKey::PLANK_0);
}

void PlayerPlanks::PlankInventoryUpdate() {
  PrefStore& store = PrefStore::Current();
  for (size_t i = 0; i < planks.size(); ++i) {
    const int id = static_cast<int>(i);
    planks[i].name = KindName(id);
    // A kind without a balance record gets the price 0.
    planks[i].price = BalanceSettings::GetPlanksSettings(id, 1);
    planks[i].isBuying = store.GetInt(OwnedKey(id), 0) == 1;
  }
}

// Writes ownership to both the store and the list, so the shop row changes at once and later
// updates agree. The bought kind becomes the selected one.
void PlayerPlanks::BuyPlank(int id) {
  if (!IsKind(id)) return;
  if (GameplayManager* manager = gameManager.Get()) manager->RemoveMoney(planks[static_cast<size_t>(id)].price);
  PrefStore::Current().SetInt(OwnedKey(id), 1);
  planks[static_cast<size_t>(id)].isBuying = true;
  SetCurrentPlank(id);
}

// Stores the number without a range check; GetCurrentPlank deals with one that the list does not
// cover.
void PlayerPlanks::SetCurrentPlank(int id) {
  PrefStore::Current().SetInt("currentPlankID", id);
  currentPlankID = id;
}

GameObject* PlayerPlanks::GetCurrentPlank() {
  // Read from the store each time, so the stored selection wins over the field. With five kinds
  // and a stored 7, the field becomes 7 but the template is that of kind 0.
  currentPlankID = PrefStore::Current().GetInt("currentPlankID", 0);
  // A stored kind the list does not cover nails kind 0.
  const int kind = IsKind(currentPlankID) ? currentPlankID : 0;
  if (planks.empty()) return nullptr;
  return planks[static_cast<size_t>(kind)].plankTemplate.Get();
}

void PlayerPlanks::Reflect(Reflector<PlayerPlanks>& r) {
  r.Field("currentPlankID", &PlayerPlanks::currentPlankID)
      .Field("planks", &PlayerPlanks::planks)
      .Op("BuyPlank", &PlayerPlanks::BuyPlank)
      .Op("SetCurrentPlank", &PlayerPlanks::SetCurrentPlank)
      .Op("PlankInventoryUpdate", &PlayerPlanks::PlankInventoryUpdate);
}

}  // namespace game
