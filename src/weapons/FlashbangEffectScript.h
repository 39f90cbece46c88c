#pragma once
// On the player: a flash grenade sets `isBlinded`. The screen turns white at
// once and fades (alpha 0.15 a second, about 6.7 s), the view smears with
// motion blur that fades more slowly, and the ears ring (the camera's reverb
// zone) for `effectTimer` seconds. A flash while blinded does not restart it.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {
class AudioReverbZone;
class AudioSource;
class Camera;
class CanvasGroup;
class ImageEffects;
}  // namespace platform

namespace game {

class FlashbangEffectScript : public platform::Component {
  SKORRIN_COMPONENT(FlashbangEffectScript)
 public:
  bool isBlinded = false;
  bool routineStarted = false;
  float effectTimer = 10;
  float alphaTransitionMultiplier = 0.15f;  // per second
  float imageAlphaValue = 0;
  float blurTransitionMultiplier = 0.05f;   // per second
  float motionBlurValue = 0;
  /// The player camera: its ImageEffects take the blur, its AudioReverbZone rings.
  platform::Ref<platform::Camera> effectCamera;
  platform::Ref<platform::AudioSource> flashbangAudio;
  platform::Ref<platform::CanvasGroup> flashbangImage;  // a full-screen white image

  void OnStart() override;
  void OnUpdate() override;

  static void Reflect(platform::Reflector<FlashbangEffectScript>& r);

 private:
  platform::Sequence EffectSequence();
  platform::ImageEffects* Effects() const;
  platform::AudioReverbZone* Reverb() const;
};

}  // namespace game
