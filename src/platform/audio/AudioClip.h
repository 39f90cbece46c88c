#pragma once
// A sound: mono samples in -1..1 at a fixed rate. Clips are immutable once
// made and shared by every source that plays them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, std::vector<float> samples)
      : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 1), samples_(std::move(samples)) {}

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }
  /// Seconds at pitch 1.
  float length() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }

 private:
  std::string name_;
  int sampleRate_;
  std::vector<float> samples_;
};

/// A built-in clip by name, synthesised on first use and kept for the run
/// (see AudioSynth.h for the names). Unknown names log once and give null.
std::shared_ptr<const AudioClip> LoadClip(std::string_view name);

}  // namespace platform
