#include "platform/device/FocusRouter.h"

#include "platform/audio/AudioSystem.h"
#include "platform/store/PrefStore.h"

namespace platform {

FocusRouter::FocusRouter(World& world, Device& device, PrefStore& store)
    : world_(world), device_(device), store_(store) {
  listener_ = device_.AddFocusListener([this](bool focused) { OnFocus(focused); });
}

FocusRouter::~FocusRouter() { device_.RemoveFocusListener(listener_); }

void FocusRouter::OnFocus(bool focused) {
  // Out of focus the game goes quiet, music too; it plays on silently.
  if (AudioSystem* audio = world_.GetSystem<AudioSystem>()) audio->SetQuiet(!focused);
  world_.SendApplicationFocus(focused);
  // A phone may kill a game in the background without another call: what is
  // in memory goes to the file now.
  if (!focused) store_.Flush();
}

}  // namespace platform
