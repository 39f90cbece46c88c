/*
 * Builds the game's sounds as mono samples from filtered noise and swept tones. A recipe, looked
 * up by name, creates a Buffer, and AddNoise and AddTone mix layers into it by adding samples;
 * Finish then scales the sum and gives the samples up for an AudioClip. Randomness comes from the
 * buffer's own generator, seeded from the clip's name, so the order of draws inside a recipe is
 * part of its sound: inserting a noise layer changes the ones after it. SynthesizeClip computes
 * afresh on each call, while LoadClip keeps results in a cache under a mutex.
 */
#include "platform/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/Log.h"

namespace platform {

namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr double Rate = SynthSampleRate;

enum class Wave { Sine, Triangle, Saw, Square };

/// A mono buffer being written. Looping buffers wrap writes past the end back to
/// the start, so that tails ring into the next pass and the loop has no seam.
class Buffer {
 public:
  // At least one sample is allocated, so the modulo in Add never divides by zero. Setting the
  // seed's lowest bit keeps the generator's state away from zero, where xorshift would stay for
  // ever; two seeds that differ only in that bit give the same sequence.
  Buffer(double seconds, bool loop, uint64_t seed)
      : samples_(static_cast<size_t>(std::max(1.0, seconds * Rate)), 0.0f), loop_(loop), rng_(seed | 1) {}

  size_t size() const { return samples_.size(); }
  // Adds instead of overwriting, so layers mix. In a buffer that doesn't loop, samples beyond
  // either end are dropped, so a layer may run past the end.
  void Add(long index, float value) {
    const long n = static_cast<long>(samples_.size());
    // The % operator keeps the sign of a negative index, hence the added n: with n = 100, -3
    // becomes 97 and 205 becomes 5.
    if (loop_) index = ((index % n) + n) % n;
    if (index >= 0 && index < n) samples_[size_t(index)] += value;
  }
  /// Uniform in -1..1, from this clip's own sequence.
  float Noise() {
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // The multiplication completes an xorshift64* step. Its top 24 bits divided by 2^23 give 0 up
    // to just under 2, so the result can be -1 but never quite 1.
    return static_cast<float>(((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / double(1ull << 23)) - 1.0f;
  }
  // Takes one draw from the same sequence as Noise, so each call shifts what later noise layers
  // get.
  float Uniform(float low, float high) { return low + (high - low) * (Noise() * 0.5f + 0.5f); }

  /// Scales the peak to `peak` (silence stays silent) and clips softly.
  std::vector<float> Finish(float peak = 0.9f) {
    // Everything is scaled by the loudest sample, so the amplitudes in a recipe matter only
    // relative to each other. With the default 0.9 the loudest sample ends at tanh(0.99) /
    // tanh(1.1), about 0.95; with 1.0 it ends at 1.
    float max = 0.0f;
    for (float s : samples_) max = std::max(max, std::fabs(s));
    if (max > 0.0f)
      for (float& s : samples_) s = std::tanh(s / max * peak * 1.1f) / std::tanh(1.1f);
    // Moves the samples out and leaves the buffer empty, so this must be the last call on it.
    return std::move(samples_);
  }

 private:
  std::vector<float> samples_;
  bool loop_;
  uint64_t rng_;
};

// One filtered noise burst. Recipes name just the fields they change, and designated initialisers
// must follow the declaration order, so reordering fields here breaks them.
struct NoiseSpec {
  double start = 0.0;
  double seconds = 0.2;
  float amp = 1.0f;
  float decay = 20.0f;   // exponential decay per second (0: flat)
  float attack = 0.002f;
  float lowpass = 8000.0f;  // Hz; the cutoff may sweep to lowpassEnd
  float lowpassEnd = -1.0f;
  float highpass = 0.0f;
  float density = 1.0f;  // < 1: crackle, only that fraction of samples sound
};

// Coefficient of a one-pole low-pass: the share of the gap to the input that is closed at each
// sample. 400 Hz gives about 0.11, 8000 Hz about 0.90. The 1 Hz floor keeps it above zero, where
// the filter would never move.
float OnePole(float cutoff) { return 1.0f - std::exp(static_cast<float>(-TwoPi * std::max(1.0f, cutoff) / Rate)); }

// Mixes in one burst: noise through a low-pass and an optional high-pass, shaped by attack, decay
// and release. It draws one random number per sample, or two when density is below 1, so changing
// a burst's length or density alters the layers that follow.
void AddNoise(Buffer& b, const NoiseSpec& n) {
  const long first = static_cast<long>(n.start * Rate);
  const long count = static_cast<long>(n.seconds * Rate);
  float low = 0.0f, low2 = 0.0f;
  for (long i = 0; i < count; ++i) {
    const float t = static_cast<float>(i / Rate);
    const float u = count > 1 ? float(i) / float(count - 1) : 0.0f;
    // The cutoff moves by equal ratios: a sweep from 600 to 2500 Hz passes about 1225 Hz halfway,
    // not 1550.
    const float cutoff = n.lowpassEnd > 0 ? n.lowpass * std::pow(n.lowpassEnd / n.lowpass, u) : n.lowpass;
    float x = b.Noise();
    // Samples are silenced before the filter, which then smears each survivor into a small pop.
    if (n.density < 1.0f && (b.Noise() * 0.5f + 0.5f) > n.density) x = 0.0f;
    low += OnePole(cutoff) * (x - low);
    float y = low;
    if (n.highpass > 0.0f) {
      // Subtracting a second, lower low-pass leaves the band between the two cutoffs.
      low2 += OnePole(n.highpass) * (y - low2);
      y -= low2;
    }
    const float attack = n.attack > 0 ? std::min(1.0f, t / n.attack) : 1.0f;
    // A linear fade over the last 4 ms, about 88 samples, keeps a burst that is still loud from
    // ending in a click.
    const float release = std::min(1.0f, (count - i) / float(Rate * 0.004));
    b.Add(first + i, y * n.amp * attack * release * std::exp(-n.decay * t));
  }
}

struct ToneSpec {
  double start = 0.0;
  double seconds = 0.2;
  float from = 440.0f;  // Hz, sweeping exponentially to `to`
  // Zero or less holds the pitch at `from`.
  float to = -1.0f;
  float amp = 1.0f;
  Wave wave = Wave::Sine;
  float attack = 0.003f;
  float decay = 0.0f;
  float vibratoHz = 0.0f;
  float vibratoDepth = 0.0f;  // fraction of the frequency
  float lowpass = 0.0f;       // 0: none
  float swell = 0.0f;         // > 0: a sine-shaped swell over the whole tone instead of attack/decay
};

// The phase counts cycles, not radians, and only its fraction matters. The triangle climbs from -1
// at 0 to 1 at 0.5 and falls back, so 0.75 gives 0.
float Oscillator(Wave wave, double phase) {
  const double p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine: return static_cast<float>(std::sin(TwoPi * p));
    case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    case Wave::Saw: return static_cast<float>(2 * p - 1);
    case Wave::Square: return p < 0.5 ? 1.0f : -1.0f;
  }
  return 0.0f;
}

// Mixes in one tone: oscillator, optional low-pass, envelope. It draws no random numbers, so tones
// can be added or removed without altering a recipe's noise.
void AddTone(Buffer& b, const ToneSpec& s) {
  const long first = static_cast<long>(s.start * Rate);
  const long count = static_cast<long>(s.seconds * Rate);
  const float to = s.to > 0 ? s.to : s.from;
  double phase = 0.0;
  float low = 0.0f;
  // Per tone rather than per sample: a steady pitch needs no power, and the
  // filter's coefficient is fixed.
  const bool sweep = to != s.from;
  const float alpha = s.lowpass > 0 ? OnePole(s.lowpass) : 0.0f;
  for (long i = 0; i < count; ++i) {
    const float t = static_cast<float>(i / Rate);
    const float u = count > 1 ? float(i) / float(count - 1) : 0.0f;
    float f = sweep ? s.from * std::pow(to / s.from, u) : s.from;
    if (s.vibratoHz > 0) f *= 1.0f + s.vibratoDepth * std::sin(static_cast<float>(TwoPi) * s.vibratoHz * t);
    // The phase is summed sample by sample because f * t would give the wrong pitch while f is
    // moving.
    phase += f / Rate;
    float y = Oscillator(s.wave, phase);
    if (s.lowpass > 0) {
      low += alpha * (y - low);
      y = low;
    }
    float env;
    if (s.swell > 0) {
      // Half a sine over the tone's length, raised to `swell`: below 1 it opens sooner and stays
      // full longer, above 1 it narrows. A tenth of the way in the sine is 0.31, and a swell of
      // 0.5 lifts it to 0.56. The clamp matters at the end, where rounding can push the sine just
      // below zero and pow would return NaN.
      env = std::pow(std::max(0.0f, std::sin(static_cast<float>(TwoPi * 0.5) * u)), s.swell);
    } else {
      env = (s.attack > 0 ? std::min(1.0f, t / s.attack) : 1.0f) * std::exp(-s.decay * t);
      // Fades out the last 5 ms, about 110 samples. The swell branch needs no such fade, since its
      // curve ends at zero.
      env *= std::min(1.0f, (count - i) / float(Rate * 0.005));
    }
    b.Add(first + i, y * s.amp * env);
  }
}

// --- recipes -------------------------------------------------------------------

struct GunSpec {
  // The recipe table fills these fields by position, so their order must match its lists: {0.4,
  // 5000, 16, 150, 8} is a 0.4 s shot with a 5000 Hz blast and a 150 Hz thump.
  double seconds;
  float body;     // low-pass of the blast
  float decay;    // of the blast
  float thump;    // Hz of the low punch
  float tail;     // decay of the rumble
};

// Four layers: a 30 ms high crack, the blast, a falling thump and a quiet rumble. For the pistol
// the blast's cutoff closes from 5000 to 1000 Hz while the thump drops from 150 to 60 Hz.
Buffer Gun(const GunSpec& g, uint64_t seed) {
  Buffer b(g.seconds, false, seed);
  AddNoise(b, {.seconds = 0.03, .amp = 0.8f, .decay = 80.0f, .attack = 0.0005f, .lowpass = 9000, .highpass = 2500});
  AddNoise(b, {.seconds = g.seconds, .amp = 1.0f, .decay = g.decay, .attack = 0.001f, .lowpass = g.body, .lowpassEnd = g.body * 0.2f});
  // Capped at the clip's length so that a shot shorter than 0.3 s, such as the 0.15 s minigun,
  // still gets the thump's fade-out inside the clip.
  AddTone(b, {.seconds = std::min(0.3, g.seconds), .from = g.thump, .to = g.thump * 0.4f, .amp = 0.9f, .attack = 0.001f, .decay = 18.0f});
  AddNoise(b, {.seconds = g.seconds, .amp = 0.25f, .decay = g.tail, .attack = 0.01f, .lowpass = 400});
  return b;
}

Buffer Explosion(uint64_t seed) {
  Buffer b(2.8, false, seed);
  AddNoise(b, {.seconds = 2.8, .amp = 1.0f, .decay = 2.2f, .attack = 0.002f, .lowpass = 1800, .lowpassEnd = 150});
  AddTone(b, {.seconds = 1.2, .from = 70, .to = 28, .amp = 1.0f, .attack = 0.002f, .decay = 3.5f});
  // About 2 % of the noise samples survive, heard as scattered crackle over the roar.
  AddNoise(b, {.start = 0.05, .seconds = 1.5, .amp = 0.5f, .decay = 3.0f, .lowpass = 6000, .highpass = 1500, .density = 0.02f});
  return b;
}

Buffer Rocket(uint64_t seed) {
  Buffer b(1.4, false, seed);
  AddNoise(b, {.seconds = 0.08, .amp = 0.9f, .decay = 40.0f, .lowpass = 4000});
  // The cutoff rises from 700 to 3000 Hz while the level decays, so the hiss brightens as it
  // fades.
  AddNoise(b, {.seconds = 1.4, .amp = 0.8f, .decay = 1.5f, .attack = 0.15f, .lowpass = 700, .lowpassEnd = 3000});
  AddTone(b, {.seconds = 1.4, .from = 65, .to = 50, .amp = 0.4f, .wave = Wave::Saw, .attack = 0.1f, .decay = 1.5f, .lowpass = 300});
  return b;
}

// Zero attack and decay keep the level even through the loop. In two seconds the saw makes 110
// cycles and its vibrato 14, both whole numbers, so the phase matches at the seam.
Buffer FlameLoop(uint64_t seed) {
  Buffer b(2.0, true, seed);
  AddNoise(b, {.seconds = 2.0, .amp = 1.0f, .decay = 0, .attack = 0, .lowpass = 1100, .highpass = 80});
  AddNoise(b, {.seconds = 2.0, .amp = 0.4f, .decay = 0, .attack = 0, .lowpass = 5000, .highpass = 2000, .density = 0.05f});
  AddTone(b, {.seconds = 2.0, .from = 55, .amp = 0.25f, .wave = Wave::Saw, .attack = 0, .vibratoHz = 7, .vibratoDepth = 0.2f, .lowpass = 200});
  return b;
}

Buffer MinigunSpin(uint64_t seed) {
  Buffer b(1.0, true, seed);
  // Whole-number frequencies over one second keep the loop seamless.
  AddTone(b, {.seconds = 1.0, .from = 40, .amp = 0.6f, .wave = Wave::Saw, .attack = 0, .lowpass = 600});
  AddTone(b, {.seconds = 1.0, .from = 620, .amp = 0.2f, .attack = 0, .vibratoHz = 4, .vibratoDepth = 0.01f});
  AddNoise(b, {.seconds = 1.0, .amp = 0.3f, .decay = 0, .attack = 0, .lowpass = 2500, .highpass = 600});
  return b;
}

// A short noise burst with a fainter tone under it, shared by the mechanical sounds. `at` is in
// seconds, and the tone needs 50 ms from there before the clip ends.
void Click(Buffer& b, double at, float amp, float pitch) {
  AddNoise(b, {.start = at, .seconds = 0.025, .amp = amp, .decay = 150.0f, .attack = 0.0003f, .lowpass = 8000, .highpass = 1500});
  AddTone(b, {.start = at, .seconds = 0.05, .from = pitch, .amp = amp * 0.4f, .attack = 0.0005f, .decay = 90.0f});
}

Buffer Reload(uint64_t seed) {
  Buffer b(1.0, false, seed);
  Click(b, 0.04, 0.6f, 2200);
  // A scrape that fills the gap between the first two clicks, from 0.12 to 0.32 s.
  AddNoise(b, {.start = 0.12, .seconds = 0.2, .amp = 0.3f, .decay = 10.0f, .lowpass = 3000, .highpass = 800});
  Click(b, 0.35, 0.8f, 1700);
  Click(b, 0.62, 1.0f, 1500);
  Click(b, 0.80, 0.9f, 2600);
  Click(b, 0.86, 0.7f, 2400);
  return b;
}

Buffer Casing(uint64_t seed) {
  Buffer b(0.5, false, seed);
  // The gaps shrink (0.12, 0.08, 0.05 s) and each bounce keeps 55 % of the previous level: 1,
  // 0.55, 0.30, 0.17. The last ring ends at 0.45 s, inside the clip.
  const double bounces[] = {0.0, 0.12, 0.2, 0.25};
  float amp = 1.0f;
  for (double at : bounces) {
    AddTone(b, {.start = at, .seconds = 0.2, .from = 4300, .amp = amp * 0.6f, .attack = 0.0005f, .decay = 35.0f});
    AddTone(b, {.start = at, .seconds = 0.2, .from = 6870, .amp = amp * 0.3f, .attack = 0.0005f, .decay = 50.0f});
    amp *= 0.55f;
  }
  return b;
}

// `fall` is the end pitch as a fraction of the start, so a value above 1 makes the voice rise:
// moan_2 goes from 95 to 104.5 Hz.
Buffer Moan(uint64_t seed, float pitch, double seconds, float fall) {
  Buffer b(seconds, false, seed);
  const float wobble = b.Uniform(3.0f, 6.0f);
  AddTone(b, {.seconds = seconds, .from = pitch, .to = pitch * fall, .amp = 0.8f, .wave = Wave::Saw,
              .vibratoHz = wobble, .vibratoDepth = 0.04f, .lowpass = 700, .swell = 0.7f});
  // A second voice slightly off the octave, with a faster vibrato, so the two drift against each
  // other instead of fusing.
  AddTone(b, {.seconds = seconds, .from = pitch * 2.01f, .to = pitch * fall * 2.01f, .amp = 0.25f, .wave = Wave::Square,
              .vibratoHz = wobble * 1.3f, .vibratoDepth = 0.05f, .lowpass = 1100, .swell = 1.0f});
  AddNoise(b, {.seconds = seconds, .amp = 0.25f, .decay = 0, .attack = 0.2f, .lowpass = 1500, .highpass = 300});
  return b;
}

// Noise and tone share one decay and so die away together. The launcher, impacts, zombie hits and
// footsteps are all this shape with other numbers.
Buffer Thud(uint64_t seed, double seconds, float lowpass, float tone, float decay) {
  Buffer b(seconds, false, seed);
  AddNoise(b, {.seconds = seconds, .amp = 1.0f, .decay = decay, .attack = 0.001f, .lowpass = lowpass});
  AddTone(b, {.seconds = seconds, .from = tone, .to = tone * 0.6f, .amp = 0.7f, .attack = 0.001f, .decay = decay});
  return b;
}

// The rate becomes a count for the two-second loop: 3 per second gives 6 clicks, 40 gives 80, and
// there is at least one. Positions are random and may overlap; a click starting near the end wraps
// to the beginning.
Buffer Geiger(uint64_t seed, float clicksPerSecond) {
  Buffer b(2.0, true, seed);
  const int clicks = std::max(1, static_cast<int>(clicksPerSecond * 2.0f));
  for (int i = 0; i < clicks; ++i) {
    const double at = b.Uniform(0.0f, 2.0f);
    AddNoise(b, {.start = at, .seconds = 0.004, .amp = b.Uniform(0.6f, 1.0f), .decay = 400.0f, .attack = 0, .lowpass = 9000, .highpass = 2000});
  }
  return b;
}

Buffer Laugh(uint64_t seed) {
  Buffer b(1.4, false, seed);
  for (int i = 0; i < 6; ++i) {
    // Each burst is lower and quieter than the one before, from 210 Hz at 0.8 down to 150 Hz at
    // 0.4. The last tone ends at 1.19 s.
    const float pitch = 210.0f - 12.0f * i;
    AddTone(b, {.start = 0.05 + 0.2 * i, .seconds = 0.14, .from = pitch, .to = pitch * 0.85f, .amp = 0.8f - 0.08f * i,
                .wave = Wave::Saw, .vibratoHz = 20, .vibratoDepth = 0.03f, .lowpass = 1200, .swell = 0.5f});
    AddNoise(b, {.start = 0.05 + 0.2 * i, .seconds = 0.06, .amp = 0.3f, .decay = 30.0f, .lowpass = 3000, .highpass = 800});
  }
  return b;
}

Buffer Door(uint64_t seed) {
  Buffer b(1.7, false, seed);
  // A creak: a buzzy tone whose pitch stumbles as the hinge sticks and slips.
  double at = 0.0;
  while (at < 1.2) {
    const double len = b.Uniform(0.08f, 0.2f);
    const float f = b.Uniform(280.0f, 520.0f);
    AddTone(b, {.start = at, .seconds = len, .from = f, .to = f * b.Uniform(0.85f, 1.15f), .amp = 0.5f, .wave = Wave::Square,
                .vibratoHz = 35, .vibratoDepth = 0.05f, .lowpass = 1800, .swell = 0.6f});
    // Steps on by 80 % of the length, so neighbouring pieces overlap and leave no gaps. The last
    // piece starts before 1.2 s and lasts up to 0.2 s, so it can run into the thud at 1.3 s.
    at += len * 0.8;
  }
  AddNoise(b, {.start = 1.3, .seconds = 0.4, .amp = 1.0f, .decay = 18.0f, .lowpass = 500});
  AddTone(b, {.start = 1.3, .seconds = 0.4, .from = 90, .to = 60, .amp = 0.8f, .decay = 14.0f});
  return b;
}

Buffer Lever(uint64_t seed) {
  Buffer b(1.0, false, seed);
  // Nine clicks, 65 ms apart and each 40 Hz higher. The last ends at about 0.62 s, which leaves a
  // short pause before the thud at 0.72 s.
  for (int i = 0; i < 9; ++i) Click(b, 0.05 + 0.065 * i, 0.5f, 1200.0f + 40.0f * i);
  AddNoise(b, {.start = 0.72, .seconds = 0.28, .amp = 1.0f, .decay = 16.0f, .lowpass = 900});
  AddTone(b, {.start = 0.72, .seconds = 0.28, .from = 140, .to = 90, .amp = 0.7f, .decay = 14.0f});
  return b;
}

Buffer PlankNail(uint64_t seed) {
  Buffer b(0.45, false, seed);
  AddNoise(b, {.seconds = 0.25, .amp = 1.0f, .decay = 30.0f, .lowpass = 1400});
  // This tone and the next are not in a whole-number ratio, which makes the ring metallic rather
  // than musical.
  AddTone(b, {.seconds = 0.3, .from = 1850, .amp = 0.5f, .attack = 0.0005f, .decay = 25.0f});
  AddTone(b, {.seconds = 0.3, .from = 2790, .amp = 0.25f, .attack = 0.0005f, .decay = 35.0f});
  AddTone(b, {.seconds = 0.25, .from = 180, .to = 120, .amp = 0.6f, .decay = 25.0f});
  return b;
}

Buffer PlankBreak(uint64_t seed) {
  Buffer b(0.8, false, seed);
  // Density 0.15 breaks the noise into separate cracks; the two layers below add the weight.
  AddNoise(b, {.seconds = 0.8, .amp = 1.0f, .decay = 7.0f, .lowpass = 4000, .highpass = 300, .density = 0.15f});
  AddNoise(b, {.seconds = 0.3, .amp = 0.8f, .decay = 18.0f, .lowpass = 700});
  AddTone(b, {.seconds = 0.3, .from = 150, .to = 80, .amp = 0.6f, .decay = 15.0f});
  return b;
}

// Notes start `spacing` apart and ring to the clip's end, each with a quieter octave that dies
// faster. A note must start before `seconds`, or its length is not positive and it stays silent.
// In heal the fourth note starts at 0.36 s and has 0.54 s left.
Buffer Chime(uint64_t seed, std::initializer_list<float> notes, double spacing, double seconds, float decay) {
  Buffer b(seconds, false, seed);
  double at = 0.0;
  for (float f : notes) {
    AddTone(b, {.start = at, .seconds = seconds - at, .from = f, .amp = 0.6f, .attack = 0.004f, .decay = decay});
    AddTone(b, {.start = at, .seconds = seconds - at, .from = f * 2.0f, .amp = 0.2f, .attack = 0.004f, .decay = decay * 1.5f});
    at += spacing;
  }
  return b;
}

// The noise is made in a second buffer with a different seed, so noise that a caller adds to the
// result, as dirt_throw does, comes from another sequence.
Buffer Whoosh(uint64_t seed, double seconds, float from, float to, float amp) {
  Buffer b(seconds, false, seed);
  NoiseSpec n{.seconds = seconds, .amp = amp, .decay = 0, .attack = 0, .lowpass = from, .lowpassEnd = to, .highpass = from * 0.3f};
  // A swell shape: noise under a half sine.
  Buffer shaped(seconds, false, seed ^ 0x55);
  AddNoise(shaped, n);
  // Brings the filtered noise to a peak of 1, whatever the cutoffs let through, before the half
  // sine shapes it.
  std::vector<float> raw = shaped.Finish(1.0f);
  for (size_t i = 0; i < raw.size(); ++i)
    b.Add(long(i), raw[i] * static_cast<float>(std::sin(TwoPi * 0.5 * double(i) / double(raw.size()))));
  return b;
}

Buffer Music(uint64_t seed) {
  // Sixteen seconds: four bars of a slow minor drone with a heartbeat pulse and
  // a sparse pentatonic line. Every event lies inside the loop; tails wrap.
  constexpr double seconds = 16.0;
  constexpr double beat = 1.0;
  Buffer b(seconds, true, seed);
  const float root = 55.0f;  // A1
  // Drone and pad: A, C, E, with a darker F in the third bar.
  const float pads[4][3] = {{220.0f, 261.63f, 329.63f}, {220.0f, 261.63f, 329.63f}, {174.61f, 220.0f, 261.63f}, {196.0f, 246.94f, 293.66f}};
  for (int bar = 0; bar < 4; ++bar) {
    const double start = bar * 4 * beat;
    // The drone outlasts its four-second bar by 0.6 s and the pads by 0.8 s, so chords overlap;
    // the last bar's overhang wraps to the loop's start. In the third bar 0.7937 lowers 55 Hz to
    // about 43.65 Hz, an F.
    AddTone(b, {.start = start, .seconds = 4.6, .from = bar == 2 ? root * 0.7937f : root, .amp = 0.5f, .wave = Wave::Saw, .lowpass = 220, .swell = 0.5f});
    for (float f : pads[bar])
      AddTone(b, {.start = start, .seconds = 4.8, .from = f, .amp = 0.12f, .wave = Wave::Triangle, .vibratoHz = 0.3f, .vibratoDepth = 0.003f, .swell = 0.8f});
  }
  // Heartbeat: a double thump on every second beat.
  for (int i = 0; i < 16; i += 2) {
    for (double offset : {0.0, 0.22}) {
      AddTone(b, {.start = i * beat + offset, .seconds = 0.35, .from = 70, .to = 38, .amp = offset == 0.0 ? 0.7f : 0.45f, .attack = 0.002f, .decay = 12.0f});
      AddNoise(b, {.start = i * beat + offset, .seconds = 0.08, .amp = 0.15f, .decay = 40.0f, .lowpass = 300});
    }
  }
  // The line: A minor pentatonic, one note on some beats.
  const float scale[] = {440.0f, 523.25f, 587.33f, 659.26f, 783.99f, 880.0f};
  for (int i = 0; i < 16; ++i) {
    // Skips about 45 % of beats. A skipped beat takes one draw and a played one two, so a new
    // threshold also changes the notes that follow.
    if (b.Uniform(0.0f, 1.0f) < 0.45f) continue;
    // Stopping at 5.99 makes the truncated index 0 to 5, the six entries of the scale.
    const float f = scale[static_cast<int>(b.Uniform(0.0f, 5.99f))];
    AddTone(b, {.start = i * beat + 0.5, .seconds = 1.6, .from = f, .amp = 0.18f, .wave = Wave::Sine, .attack = 0.02f, .decay = 2.2f, .vibratoHz = 5, .vibratoDepth = 0.004f});
  }
  // Wind.
  AddNoise(b, {.seconds = seconds, .amp = 0.1f, .decay = 0, .attack = 0, .lowpass = 500, .highpass = 120});
  return b;
}

// Filtered noise with a slow swell, folded onto itself so the loop has no seam:
// the faded-out tail overlaps the faded-in start.
Buffer Wind(uint64_t seed) {
  constexpr double seconds = 12.0, fade = 1.5;
  Buffer b(seconds, true, seed);
  // 13.5 s of noise for a 12 s loop: the extra 1.5 s wraps onto the beginning when added to `b`.
  Buffer raw(seconds + fade, false, seed ^ 0x77);
  AddNoise(raw, {.seconds = seconds + fade, .amp = 1.0f, .decay = 0, .attack = 0, .lowpass = 420, .highpass = 60});
  AddNoise(raw, {.seconds = seconds + fade, .amp = 0.25f, .decay = 0, .attack = 0, .lowpass = 1800, .highpass = 900});
  const std::vector<float> samples = raw.Finish(1.0f);
  // Starting point of the six-second gust, in cycles. The combined swell stays between 0.1 and 1.
  const double gust = b.Uniform(0.0f, 1.0f);
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = double(i) / Rate;
    const double in = std::min(1.0, t / fade), out = std::min(1.0, (seconds + fade - t) / fade);
    // Gusts: two slow swells whose periods divide the loop.
    const double swell = 0.55 + 0.3 * std::sin(TwoPi * (t / 6.0 + gust)) + 0.15 * std::sin(TwoPi * t / 4.0);
    // The square roots make an equal-power crossfade. The tail at 12.75 s lands on 0.75 s, where
    // both gains are sqrt(0.5); their squares add up to 1, so unrelated noise keeps its loudness
    // where linear ramps would dip.
    b.Add(long(i), samples[i] * static_cast<float>(std::sqrt(in) * std::sqrt(out) * swell));
  }
  return b;
}

// An old floorboard or beam: a slow scraping groan with crackle.
Buffer Creak(uint64_t seed, float pitch, double seconds) {
  Buffer b(seconds, false, seed);
  AddTone(b, {.seconds = seconds, .from = pitch, .to = pitch * 0.8f, .amp = 0.6f, .wave = Wave::Saw, .vibratoHz = 23,
              .vibratoDepth = 0.06f, .lowpass = 1200, .swell = 0.6f});
  // Falls less than the main tone, so the ratio between them widens from 1.5 to about 1.63 and the
  // groan grows harsher.
  AddTone(b, {.seconds = seconds, .from = pitch * 1.5f, .to = pitch * 1.3f, .amp = 0.2f, .wave = Wave::Square,
              .vibratoHz = 31, .vibratoDepth = 0.08f, .lowpass = 1600, .swell = 1.2f});
  AddNoise(b, {.seconds = seconds, .amp = 0.5f, .decay = 1.5f, .attack = 0.05f, .lowpass = 3000, .highpass = 500,
               .density = 0.04f});
  return b;
}

// A moan far off in the yard: low, slow and muffled.
Buffer DistantMoan(uint64_t seed, float pitch, double seconds) {
  Buffer b(seconds, false, seed);
  // The 320 Hz low-pass does the muffling: it leaves the 85 to 105 Hz fundamentals and dulls the
  // rest.
  AddTone(b, {.seconds = seconds, .from = pitch, .to = pitch * 0.75f, .amp = 0.7f, .wave = Wave::Triangle,
              .vibratoHz = 4, .vibratoDepth = 0.05f, .lowpass = 320, .swell = 0.9f});
  AddNoise(b, {.seconds = seconds, .amp = 0.15f, .decay = 0, .attack = 0.4f, .lowpass = 500, .highpass = 150});
  return b;
}

// The hum of a failing bulb: mains hum with a buzzing overtone.
Buffer LampBuzz(uint64_t seed) {
  Buffer b(2.0, true, seed);
  // 100 Hz and the 200 Hz below complete whole cycles in two seconds, so their phases match at the
  // seam.
  AddTone(b, {.seconds = 2.0, .from = 100, .amp = 0.5f, .attack = 0, .decay = 0});
  AddTone(b, {.seconds = 2.0, .from = 200, .amp = 0.2f, .wave = Wave::Square, .attack = 0, .decay = 0, .lowpass = 900});
  AddNoise(b, {.seconds = 2.0, .amp = 0.1f, .decay = 0, .attack = 0, .lowpass = 5000, .highpass = 2000, .density = 0.3f});
  return b;
}

// An FNV-1a style hash, xor then multiply. Unlike std::hash it gives the same value with any
// standard library, and the unsigned cast keeps it independent of whether char is signed. Changing
// it changes the noise in the clips.
uint64_t Seed(std::string_view name) {
  uint64_t h = 1469598103934665603ull;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

using Recipe = std::function<Buffer(uint64_t)>;

// Built on first use. The keys are views of string literals, so they stay valid for the whole run.
const std::map<std::string_view, Recipe>& Recipes() {
  static const std::map<std::string_view, Recipe> recipes = {
      {"gunshot_pistol", [](uint64_t s) { return Gun({0.4, 5000, 16, 150, 8}, s); }},
      {"gunshot_rifle", [](uint64_t s) { return Gun({0.55, 6500, 11, 110, 6}, s); }},
      {"gunshot_smg", [](uint64_t s) { return Gun({0.25, 4500, 26, 160, 14}, s); }},
      {"gunshot_sniper", [](uint64_t s) { return Gun({1.1, 7500, 7, 80, 3}, s); }},
      {"gunshot_minigun", [](uint64_t s) { return Gun({0.15, 5000, 40, 170, 25}, s); }},
      {"shotgun", [](uint64_t s) { return Gun({0.8, 3500, 8, 70, 4}, s); }},
      {"grenade_launcher", [](uint64_t s) { return Thud(s, 0.4, 1500, 95, 14); }},
      {"rocket", Rocket},
      {"explosion", Explosion},
      {"flamethrower_loop", FlameLoop},
      {"minigun_spin", MinigunSpin},
      {"reload", Reload},
      {"empty_click", [](uint64_t s) { Buffer b(0.1, false, s); Click(b, 0.0, 1.0f, 3400); return b; }},
      {"casing", Casing},
      {"melee_swing", [](uint64_t s) { return Whoosh(s, 0.3, 600, 2500, 1.0f); }},
      {"aim", [](uint64_t s) { return Whoosh(s, 0.18, 1500, 3000, 0.6f); }},
      {"impact_concrete", [](uint64_t s) { Buffer b = Thud(s, 0.25, 3500, 700, 30); AddNoise(b, {.seconds = 0.25, .amp = 0.4f, .decay = 20, .lowpass = 7000, .highpass = 2500, .density = 0.1f}); return b; }},
      {"impact_wood", [](uint64_t s) { return Thud(s, 0.25, 1800, 420, 28); }},
      {"impact_dirt", [](uint64_t s) { return Thud(s, 0.22, 700, 160, 35); }},
      {"impact_metal", [](uint64_t s) { Buffer b = Thud(s, 0.5, 3000, 900, 30); AddTone(b, {.seconds = 0.5, .from = 2450, .amp = 0.5f, .decay = 9}); AddTone(b, {.seconds = 0.5, .from = 3710, .amp = 0.3f, .decay = 12}); return b; }},
      {"impact_flesh", [](uint64_t s) { return Thud(s, 0.2, 900, 120, 30); }},
      {"moan_1", [](uint64_t s) { return Moan(s, 110, 1.5, 0.8f); }},
      {"moan_2", [](uint64_t s) { return Moan(s, 95, 1.8, 1.1f); }},
      {"moan_3", [](uint64_t s) { return Moan(s, 130, 1.2, 0.7f); }},
      {"zombie_hit_1", [](uint64_t s) { return Thud(s, 0.3, 900, 110, 22); }},
      {"zombie_hit_2", [](uint64_t s) { Buffer b = Thud(s, 0.3, 1300, 140, 20); AddTone(b, {.seconds = 0.25, .from = 160, .to = 120, .amp = 0.4f, .wave = Wave::Saw, .lowpass = 800, .swell = 0.5f}); return b; }},
      {"zombie_death_1", [](uint64_t s) { return Moan(s, 140, 1.3, 0.45f); }},
      {"zombie_death_2", [](uint64_t s) { return Moan(s, 120, 1.6, 0.5f); }},
      {"footstep_1", [](uint64_t s) { return Thud(s, 0.16, 650, 90, 35); }},
      {"footstep_2", [](uint64_t s) { return Thud(s, 0.16, 800, 100, 38); }},
      {"footstep_3", [](uint64_t s) { return Thud(s, 0.18, 550, 80, 32); }},
      {"footstep_4", [](uint64_t s) { return Thud(s, 0.15, 900, 110, 40); }},
      {"geiger_low", [](uint64_t s) { return Geiger(s, 3.0f); }},
      {"geiger_mid", [](uint64_t s) { return Geiger(s, 12.0f); }},
      {"geiger_high", [](uint64_t s) { return Geiger(s, 40.0f); }},
      {"dirt_throw", [](uint64_t s) { Buffer b = Whoosh(s, 0.6, 500, 1800, 0.8f); AddNoise(b, {.start = 0.1, .seconds = 0.4, .amp = 0.5f, .decay = 5, .lowpass = 2500, .highpass = 400, .density = 0.08f}); return b; }},
      {"laugh", Laugh},
      {"door", Door},
      {"lever", Lever},
      {"plank_nail", PlankNail},
      {"plank_break", PlankBreak},
      {"pickup", [](uint64_t s) { return Chime(s, {880.0f, 1318.5f}, 0.07, 0.35, 12); }},
      {"heal", [](uint64_t s) { return Chime(s, {523.25f, 659.26f, 783.99f, 1046.5f}, 0.12, 0.9, 5); }},
      {"ui_click", [](uint64_t s) { Buffer b(0.05, false, s); Click(b, 0.0, 0.8f, 1800); return b; }},
      {"music_loop", Music},
      {"night_wind_loop", Wind},
      {"house_creak_1", [](uint64_t s) { return Creak(s, 170, 0.9); }},
      {"house_creak_2", [](uint64_t s) { return Creak(s, 120, 1.4); }},
      {"distant_moan_1", [](uint64_t s) { return DistantMoan(s, 85, 2.4); }},
      {"distant_moan_2", [](uint64_t s) { return DistantMoan(s, 105, 1.9); }},
      {"lamp_buzz_loop", LampBuzz},
  };
  return recipes;
}

}  // namespace

// Names come out in the map's sorted order, not in the order the table is written.
const std::vector<std::string_view>& SynthClipNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const auto& [name, recipe] : Recipes()) out.push_back(name);
    return out;
  }();
  return names;
}

// Matches the whole name exactly. Finish empties the buffer, which is local, so repeated calls
// share nothing.
std::shared_ptr<AudioClip> SynthesizeClip(std::string_view name) {
  const auto& recipes = Recipes();
  auto it = recipes.find(name);
  if (it == recipes.end()) return nullptr;
  Buffer buffer = it->second(Seed(name));
  return std::make_shared<AudioClip>(std::string(name), SynthSampleRate, buffer.Finish());
}

// The lock is held during synthesis, so two threads asking for one new clip build it once, but a
// long clip also holds up requests for others.
std::shared_ptr<const AudioClip> LoadClip(std::string_view name) {
  // Built-in resources live for the run; the cache is shared by every world.
  static std::mutex mutex;
  // std::less<> lets find take the string_view without building a string. The keys are owned
  // strings because the caller's view may not outlive the call.
  static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::shared_ptr<const AudioClip> clip = SynthesizeClip(name);
  if (!clip) {
    // A failed lookup isn't cached, so an unknown name gets here on each request; the key built
    // from the name limits repeated warnings.
    if (Log::Once(Concat("audio-clip:", name))) Log::Warn("audio: no built-in clip named '", name, "'");
    return nullptr;
  }
  cache.emplace(std::string(name), clip);
  return clip;
}

}  // namespace platform
