#pragma once
// The player as every scene builds it: the capsule, the first-person kit, the
// player camera and the held-items camera; and the kit's on-screen controls on
// a canvas, laid out for the right and left thumbs.

#include "platform/core/Math.h"

namespace platform {
class World;
class GameObject;
class FirstPersonInput;
}  // namespace platform

namespace content {

struct PlayerRig {
  platform::GameObject* player = nullptr;       // "Player", tagged "Player"
  platform::GameObject* camera = nullptr;       // "PlayerCamera", tagged "MainCamera"
  platform::GameObject* itemsCamera = nullptr;  // "ItemsCamera"
  platform::FirstPersonInput* input = nullptr;
};

/// The player standing at `position` (its feet), facing `yawDegrees`.
PlayerRig BuildPlayer(platform::World& world, platform::Vector3 position, float yawDegrees = 0);

/// "Canvas" with the scaled interface root, if the scene has none yet.
platform::GameObject& BuildCanvas(platform::World& world);

/// The joystick, look pad, shoot, aim ("ZoomButton"), jump and reload buttons
/// on `canvas`, wired into the player's kit input.
void BuildTouchControls(platform::World& world, platform::GameObject& canvas, platform::FirstPersonInput& input);

}  // namespace content
