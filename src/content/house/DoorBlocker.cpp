/*
 * Copies the renderer's enabled flag to the collider on enabling and on each update, calling
 * SetEnabled only when the two differ.
 */
#include "content/house/DoorBlocker.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace content {

void DoorBlocker::Sync() {
  auto* renderer = GetComponent<platform::Renderer>();
  auto* collider = GetComponent<platform::Collider>();
  if (!renderer || !collider) return;
  if (collider->enabled() != renderer->enabled()) collider->SetEnabled(renderer->enabled());
}

}  // namespace content
