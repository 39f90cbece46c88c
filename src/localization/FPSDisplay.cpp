/*
 * Each update moves the stored frame time a tenth of the way to the latest one, and each GUI pass
 * draws it as a rate.
 */
#include "localization/FPSDisplay.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/ui/UiSystem.h"

namespace game {

// Integer division drops fractions: a height of 720 gives y 620, strip height 14 and font size 72.
FPSDisplay::Layout FPSDisplay::LayoutFor(int w, int h) { return {0, h - 100, w, (2 * h) / 100, (2 * h) / 20}; }

std::string FPSDisplay::TextFor(float smoothed) {
  // The test avoids dividing by zero before the first update; 0.02 s gives 50.
  const double rate = smoothed > 0 ? 1.0 / smoothed : 0.0;
  return std::to_string(static_cast<long long>(std::llround(rate))) + " fps";
}

// The real frame time: the readout measures frames, also while the game is paused.
void FPSDisplay::OnUpdate() { deltaTime += (platform::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

void FPSDisplay::OnGui() {
  platform::UiSystem* ui = platform::UiSystem::Current();
  if (!ui) return;
  const Layout l = LayoutFor(ui->screenWidth(), ui->screenHeight());
  platform::Gui::Label(static_cast<float>(l.x), static_cast<float>(l.y), static_cast<float>(l.width),
                       static_cast<float>(l.height), TextFor(deltaTime), static_cast<float>(l.fontSize),
                       platform::Color{0, 0, 0.5f, 1}, platform::TextAnchor::UpperRight);
}

void FPSDisplay::Reflect(platform::Reflector<FPSDisplay>& r) { r.Field("deltaTime", &FPSDisplay::deltaTime); }

}  // namespace game
