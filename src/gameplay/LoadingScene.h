#pragma once
// The scene loader: one copy per application run, kept across scene loads.
// A load shows the scene's loading bar ("LoadingBar": its image and its
// state machine switch on), waits 1.5 seconds and then loads the scene in
// the background; the engine replaces the scene when the load completes.
//
// ReturnHome is the button handler that loads the game's first scene.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace platform {
class Animator;
class Image;
}  // namespace platform

namespace game {

class LoadingScene : public platform::Component {
  SKORRIN_COMPONENT(LoadingScene)
 public:
  static constexpr double ShowSeconds = 1.5;
  static constexpr const char* LoadingBarName = "LoadingBar";

  platform::Ref<platform::Image> loadingBar;            // found at each load
  platform::Ref<platform::Animator> loadingBarAnimator;  // found at each load
  /// A loader exists; later copies remove themselves.
  static inline bool _isInitialized = false;

  void OnCreate() override;
  void OnDestroy() override;

  /// The timed load. `needAd` is accepted and not used.
  platform::Sequence LoadScene(std::string sceneName, bool needAd);
  /// Starts LoadScene on this component; the console's and the buttons' "LoadScene".
  void StartLoad(std::string sceneName, bool needAd);

  /// The live loader, or null.
  static LoadingScene* Instance();

  /// Tests only: forgets the live loader so a new world can make one.
  static void ResetForTest();

  static void Reflect(platform::Reflector<LoadingScene>& r);

 private:
  bool original_ = false;  // this copy set _isInitialized
};

class ReturnHome : public platform::Component {
  SKORRIN_COMPONENT(ReturnHome)
 public:
  /// Loads the game's first scene ("MenuScene") at once, at time scale 1.
  void LoadScence();
  static void Reflect(platform::Reflector<ReturnHome>& r);
};

}  // namespace game
