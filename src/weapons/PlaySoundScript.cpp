/*
 * Registers a listener on the Animator at creation, which checks clip and state name at every
 * entry, then counts and plays.
 */
#include "weapons/PlaySoundScript.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace game {

using namespace platform;

// With no object tagged as the main camera the sound plays at the world origin.
void PlayClipAtMainCamera(const std::shared_ptr<const AudioClip>& clip) {
  if (!clip) return;
  GameObject* camera = FindWithTag("MainCamera");
  Vector3 at = camera ? camera->transform().position() : Vector3{};
  AudioSource::PlayClipAtPoint(clip, at);
}

void PlaySoundScript::OnCreate() {
  Animator* animator = GetComponent<Animator>();
  if (!animator) return;
  animator->AddStateEnterListener(*this, [this](int, std::string_view state) {
    if (!soundClip) return;  // no clip: nothing to play
    if (!stateName.empty() && state != stateName) return;
    ++playCount;
    PlayClipAtMainCamera(soundClip);
  });
}

}  // namespace game
