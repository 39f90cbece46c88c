#pragma once
// "Range": a lit development room to walk, look and shoot in (targets, a
// barrel, crates), with the kit's on-screen controls and sample texts in every
// script the game's languages need.

namespace platform {
class World;
}

namespace content {
void RegisterRange(platform::World& world);
}
