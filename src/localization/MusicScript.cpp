/*
 * Holds at most one live music object in a static reference: a newcomer claims it or destroys
 * itself.
 */
#include "localization/MusicScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace game {

MusicScript* MusicScript::Current() { return current_.Get(); }

void MusicScript::OnCreate() {
  MusicScript* playing = current_.Get();
  if (playing && playing != this && !playing->gameObject().IsMarked()) {
    platform::Destroy(gameObject());
    return;
  }
  current_ = this;
  platform::KeepAcrossLoads(gameObject());
}

void MusicScript::OnDestroy() {
  // A rejected duplicate is destroyed too, and must not clear the reference the first carrier
  // still holds.
  if (current_.Get() == this) current_ = nullptr;
}

void MusicScript::StopMusic() { platform::Destroy(gameObject()); }

void MusicScript::Reflect(platform::Reflector<MusicScript>& r) { r.Op("StopMusic", &MusicScript::StopMusic); }

}  // namespace game
