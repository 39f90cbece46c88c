#pragma once
// Console commands of the weapons and items: `aim_at NAME [head]`,
// `fire SECONDS` and `give ITEMID`.

namespace platform {
class Console;
}

namespace game {

void RegisterWeaponConsole(platform::Console& console);

/// The player owns the item and holds it, as a purchase would but without
/// money; a kit adds one to the kit count. False when no registry item has the ID.
bool GiveItem(int itemID);

}  // namespace game
