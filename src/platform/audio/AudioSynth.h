#pragma once
// The synthesiser that makes every sound of the game from code: no sound files
// ship with it. Each clip is a small recipe of noise bursts, tones, sweeps and
// filters; the same name always gives the same samples.
//
// Names (a trailing _N is a variant, for clip lists that pick at random):
//   weapons   gunshot_pistol gunshot_rifle gunshot_smg gunshot_sniper gunshot_minigun
//             shotgun grenade_launcher rocket explosion flamethrower_loop minigun_spin
//             reload empty_click casing melee_swing aim
//   impacts   impact_concrete impact_wood impact_dirt impact_metal impact_flesh
//   zombies   moan_1..3 zombie_hit_1..2 zombie_death_1..2 footstep_1..4
//             geiger_low geiger_mid geiger_high dirt_throw laugh
//   house     door lever plank_nail plank_break house_creak_1..2 lamp_buzz_loop
//   outside   night_wind_loop distant_moan_1..2
//   player    pickup heal
//   interface ui_click music_loop
// Clips whose name ends in _loop or _spin, the geiger bands and the music loop
// join seamlessly end to start.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

inline constexpr int SynthSampleRate = 22050;

/// Every name SynthesizeClip knows.
const std::vector<std::string_view>& SynthClipNames();

/// A fresh clip for `name`, or null for an unknown name.
std::shared_ptr<AudioClip> SynthesizeClip(std::string_view name);

}  // namespace platform
