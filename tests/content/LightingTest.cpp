#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/PlayWorld.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/render/RenderApp.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"

// The places a player must see into are lit: the yard seen from every window,
// the hall's shop corners and the secret rooms show at least the kitchen's
// mean luminance in a frame drawn offscreen (the world only, without the
// interface or the held weapon).

namespace {

using game::GameplayManager;
using platform::GameObject;
using platform::Vector3;
namespace Prefs = platform::Prefs;

// Mesa keeps its driver loaded for the life of the process (see the render tests).
[[maybe_unused]] const bool mesaPinned = [] {
  for (const char* library : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0", "libGLdispatch.so.0",
                              "libEGL.so.1", "libGL.so.1", "libGLESv2.so.2", "libOpenGL.so.0"})
    ::dlopen(library, RTLD_NOW | RTLD_NODELETE);
  ::dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
  return true;
}();

constexpr int Width = 320, Height = 180;

std::unique_ptr<platform::Window> OffscreenWindow() {
  platform::WindowOptions options;
  options.offscreen = true;
  options.width = Width;
  options.height = Height;
  std::string error;
  return platform::Window::Create(options, error);
}

// Mean luma (Rec. 709 weights on the stored 0-255 values) of a frame.
double MeanLuminance(const platform::PixelImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.At(x, y);
      sum += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
    }
  return image.width * image.height > 0 ? sum / (image.width * image.height) : 0;
}

struct View {
  std::string name;
  int level;
  Vector3 eye, direction;
};

class LightingTest : public ::testing::Test {
 protected:
  std::unique_ptr<platform::Window> window_ = OffscreenWindow();
  platform::RenderSystem* renderer_ = nullptr;
  testing_support::PlayWorld play_{[this](platform::World& world) {
                                     Prefs::SetInt(game::PrefKeys::NeedTutorial, 0);
                                     Prefs::SetInt(game::PrefKeys::CurrentWave, 1);
                                     if (!window_) return;
                                     renderer_ = &platform::AddRenderSystem(world, *window_);
                                     renderer_->SetCaptureFrames(true);
                                     renderer_->quality().SetLevelByName("High");
                                   },
                                   false};

  void TearDown() override { renderer_ = nullptr; }

  // The frame seen from `view`, in its level, with no wave running.
  double Seen(const View& view) {
    GameplayManager& manager = *GameplayManager::instantiate.Get();
    if (manager.currentLevel != view.level) {
      manager.SwitchLevel(view.level);
      play_.Frames(2);
      manager.StopGame();
    }
    GameObject& player = *play_.world().Find("Player");
    player.transform().SetPosition(view.eye - Vector3{0, 1.65f, 0});
    auto* look = play_.world().Find("PlayerCamera")->GetComponent<platform::FirstPersonCameraLook>();
    look->LookAt(view.direction);
    // The world alone: no interface, no held weapon.
    if (GameObject* canvas = play_.world().Find("Canvas")) canvas->SetActive(false);
    if (GameObject* items = play_.world().Find("ItemsCamera")) items->SetActive(false);
    player.GetComponent<platform::FirstPersonController>()->SetEnabled(false);
    play_.Frames(4);
    const double luminance = MeanLuminance(renderer_->lastFrame());
    // SKORRIN_KEEP_RENDERS=DIR keeps each frame for viewing.
    if (const char* dir = std::getenv("SKORRIN_KEEP_RENDERS"))
      platform::WritePng(renderer_->lastFrame(), std::string(dir) + "/light-" + view.name + ".png");
    player.GetComponent<platform::FirstPersonController>()->SetEnabled(true);
    return luminance;
  }
};

TEST_F(LightingTest, TheYardFromEveryWindowTheShopCornersAndTheSecretRoomsAreLitLikeTheKitchen) {
  if (!renderer_ || !renderer_->drawing()) GTEST_SKIP() << "no offscreen GL context on this machine";
  std::vector<View> views;
  // Every window, from just inside it, looking out at the window's middle height.
  for (int level = 1; level <= 4; ++level)
    for (int k = 1; k <= 4; ++k) {
      GameObject* place = play_.world().FindIncludingInactive("PlankPlace_" + std::to_string(level) + "_" + std::to_string(k));
      if (!place) continue;
      const platform::Transform& t = place->transform();
      Vector3 out = t.forward();
      out.y = 0;
      out = out.Normalized();
      views.push_back({place->name(), level, t.position() + out * 0.33f + Vector3{0, 1.5f, 0}, out + Vector3{0, -0.08f, 0}});
    }
  EXPECT_EQ(views.size(), 14u) << "every window of the four rooms";
  // The hall's shops: the upgrade counter and the gun table, from where the player stands to buy.
  auto at = [&](const char* name) { return play_.world().FindIncludingInactive(name)->transform().position(); };
  views.push_back({"upgrade shop corner", 0, at("SkinsShop") + Vector3{-0.4f, 1.65f, 0}, {1, -0.3f, 0}});
  views.push_back({"gun table corner", 0, at("WeaponShop_0") + Vector3{0.4f, 1.65f, 0}, {-1, -0.3f, 0}});
  // The secret rooms, from their middle towards the chest.
  for (int s = 1; s <= 2; ++s) {
    const platform::Transform& zone = play_.world().FindIncludingInactive("LootZone_" + std::to_string(s))->transform();
    const int level = s == 1 ? 0 : 3;
    views.push_back({"secret room " + std::to_string(s), level,
                     zone.position() - zone.forward() * 0.6f + Vector3{0, 0.65f, 0}, zone.forward() + Vector3{0, -0.35f, 0}});
  }

  // The kitchen as the player first sees it, from its spawn point.
  const platform::Transform& spawn = play_.world().FindIncludingInactive("Player_Spawn_Level_1")->transform();
  const double kitchen = Seen({"kitchen", 1, spawn.position() + Vector3{0, 1.65f, 0}, spawn.forward()});
  std::printf("kitchen %.1f\n", kitchen);
  EXPECT_GT(kitchen, 20) << "the kitchen itself is lit";
  for (const View& view : views) {
    const double seen = Seen(view);
    std::printf("%s %.1f\n", view.name.c_str(), seen);
    EXPECT_GE(seen, kitchen) << view.name << " is darker than the kitchen";
  }
}

}  // namespace
