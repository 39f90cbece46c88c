#include "localization/FPSDisplay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Time.h"
#include "platform/kit/PlayerOptions.h"
#include "platform/ui/UiSystem.h"

namespace game {

FPSDisplay::Layout FPSDisplay::LayoutFor(int w, int h) {
  // A strip 100 units above the bottom, tall enough for its text, a little
  // in from the right edge so that the last letter is not cut.
  const int fontSize = std::max(14, h / 30);
  return {0, h - 100, std::max(0, w - 16), fontSize * 3 / 2, fontSize};
}

std::string FPSDisplay::TextFor(float smoothed) {
  // The test avoids dividing by zero before the first update; 0.02 s gives 50.
  const double rate = smoothed > 0 ? 1.0 / smoothed : 0.0;
  return std::to_string(static_cast<long long>(std::llround(rate))) + " fps";
}

// The real frame time: the readout measures frames, also while the game is paused.
void FPSDisplay::OnUpdate() { deltaTime += (platform::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

void FPSDisplay::OnGui() {
  platform::UiSystem* ui = platform::UiSystem::Current();
  if (!ui || !platform::PlayerOptions::Current().showFps) return;
  const Layout l = LayoutFor(ui->screenWidth(), ui->screenHeight());
  const std::string text = TextFor(deltaTime);
  // Light text over a dark shadow reads on the night sky and on lit walls.
  for (const auto& [offset, color] : {std::pair{2.0f, platform::Color{0, 0, 0, 0.85f}},
                                      std::pair{0.0f, platform::Color{1, 0.92f, 0.55f, 1}}})
    platform::Gui::Label(static_cast<float>(l.x) + offset, static_cast<float>(l.y) + offset,
                         static_cast<float>(l.width), static_cast<float>(l.height), text,
                         static_cast<float>(l.fontSize), color, platform::TextAnchor::UpperRight);
}

void FPSDisplay::Reflect(platform::Reflector<FPSDisplay>& r) { r.Field("deltaTime", &FPSDisplay::deltaTime); }

}  // namespace game
