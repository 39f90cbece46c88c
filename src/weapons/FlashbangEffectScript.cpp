/*
 * Drives the blinding effect from two decaying numbers, one for blur and one for the white image.
 * The update writes them out, lowers them and starts EffectSequence when `isBlinded` is set; the
 * sequence lifts both to their peak, switches the reverb on and clears the flags after
 * `effectTimer`. The fades do not wait for that timer, so picture and sound end at different
 * moments.
 */
#include "weapons/FlashbangEffectScript.h"

#include <algorithm>

#include "platform/audio/AudioReverbZone.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageEffects.h"
#include "platform/ui/Widgets.h"

namespace game {

// Looked up at each call rather than cached; null without a camera, so callers test the result.
platform::ImageEffects* FlashbangEffectScript::Effects() const {
  const platform::Camera* camera = effectCamera.Get();
  return camera ? camera->GetComponent<platform::ImageEffects>() : nullptr;
}

platform::AudioReverbZone* FlashbangEffectScript::Reverb() const {
  const platform::Camera* camera = effectCamera.Get();
  return camera ? camera->GetComponent<platform::AudioReverbZone>() : nullptr;
}

void FlashbangEffectScript::OnStart() {
  if (platform::CanvasGroup* image = flashbangImage.Get()) image->SetAlpha(0);
  if (platform::ImageEffects* effects = Effects()) effects->motionBlur = 0;
  if (platform::AudioReverbZone* reverb = Reverb()) reverb->SetEnabled(false);
}

void FlashbangEffectScript::OnUpdate() {
  // Written before the decay below, so a fresh peak reaches the camera in full once.
  if (platform::ImageEffects* effects = Effects()) effects->motionBlur = motionBlurValue;
  if (platform::CanvasGroup* image = flashbangImage.Get()) image->SetAlpha(imageAlphaValue);
  const float dt = platform::Time::deltaTime();
  // Stops at 0. With the defaults the blur needs 0.92 / 0.05 = 18.4 s, so it outlasts the 10 s of
  // reverb.
  motionBlurValue = std::max(0.0f, motionBlurValue - dt * blurTransitionMultiplier);
  imageAlphaValue = std::max(0.0f, imageAlphaValue - dt * alphaTransitionMultiplier);
  if (isBlinded && !routineStarted) {
    routineStarted = true;
    StartSequence(EffectSequence());
  }
}

platform::Sequence FlashbangEffectScript::EffectSequence() {
  if (platform::AudioSource* bang = flashbangAudio.Get()) bang->Play();
  motionBlurValue = 0.92f;
  imageAlphaValue = 1;
  // Shown at once, not a frame later.
  if (platform::CanvasGroup* image = flashbangImage.Get()) image->SetAlpha(imageAlphaValue);
  if (platform::AudioReverbZone* reverb = Reverb()) reverb->SetEnabled(true);
  co_await platform::Seconds(effectTimer);
  // Also discards a flash that arrived during the wait. Once both flags are clear, the next one
  // starts again from the peak.
  isBlinded = false;
  routineStarted = false;
  if (platform::AudioReverbZone* reverb = Reverb()) reverb->SetEnabled(false);
}

void FlashbangEffectScript::Reflect(platform::Reflector<FlashbangEffectScript>& r) {
  r.Field("isBlinded", &FlashbangEffectScript::isBlinded)
      .Field("routineStarted", &FlashbangEffectScript::routineStarted)
      .Field("effectTimer", &FlashbangEffectScript::effectTimer)
      .Field("alphaTransitionMultiplier", &FlashbangEffectScript::alphaTransitionMultiplier)
      .Field("imageAlphaValue", &FlashbangEffectScript::imageAlphaValue)
      .Field("blurTransitionMultiplier", &FlashbangEffectScript::blurTransitionMultiplier)
      .Field("motionBlurValue", &FlashbangEffectScript::motionBlurValue)
      .Field("effectCamera", &FlashbangEffectScript::effectCamera)
      .Field("flashbangAudio", &FlashbangEffectScript::flashbangAudio)
      .Field("flashbangImage", &FlashbangEffectScript::flashbangImage);
}

}  // namespace game
