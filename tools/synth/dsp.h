// Small sound-synthesis kit for the build-time clip generator: a float sample buffer,
// deterministic noise, band-limited oscillators, envelopes, filters and a loop-safe
// stereo reverb.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// Interleaved float samples in -1..1.
struct Buffer {
  int channels = 1;
  std::vector<float> data;

  Buffer(int channelCount, double seconds)
      : channels(channelCount), data(static_cast<size_t>(std::llround(seconds * kRate)) * channelCount, 0.0f) {}
  size_t frames() const { return data.size() / channels; }
  float& at(size_t frame, int channel) { return data[frame * channels + channel]; }
  // Adds to a frame; frames past the end wrap to the start (for seamless loops) when `wrap`.
  void Add(long long frame, int channel, float v, bool wrap) {
    long long n = static_cast<long long>(frames());
    if (wrap)
      frame = ((frame % n) + n) % n;
    else if (frame < 0 || frame >= n)
      return;
    data[static_cast<size_t>(frame) * channels + channel] += v;
  }
};

inline double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// xorshift32: the same noise on every build.
class Noise {
 public:
  explicit Noise(uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

// Rounds the corners of a naive step so oscillators do not alias badly.
inline double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

class Oscillator {
 public:
  // Phase in cycles; `hz` may change every sample.
  double Saw(double hz) {
    double dt = hz / kRate;
    double v = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
    Step(dt);
    return v;
  }
  double Square(double hz, double width = 0.5) {
    double dt = hz / kRate;
    double v =
        (phase_ < width ? 1.0 : -1.0) + PolyBlep(phase_, dt) - PolyBlep(std::fmod(phase_ + 1.0 - width, 1.0), dt);
    Step(dt);
    return v;
  }
  double Sine(double hz) {
    double v = std::sin(kTwoPi * phase_);
    Step(hz / kRate);
    return v;
  }

 private:
  void Step(double dt) {
    phase_ += dt;
    phase_ -= std::floor(phase_);
  }
  double phase_ = 0;
};

// Zero-delay-feedback state-variable filter (low, band and high outputs at once).
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  Out Process(double x, double cutoffHz, double q) {
    double g = std::tan(kPi * std::fmin(cutoffHz, 0.45 * kRate) / kRate);
    double k = 1.0 / q;
    double high = (x - (k + g) * s1_ - s2_) / (1.0 + k * g + g * g);
    double band = g * high + s1_;
    double low = g * band + s2_;
    s1_ = g * high + band;
    s2_ = g * band + low;
    return {low, band, high};
  }

 private:
  double s1_ = 0, s2_ = 0;
};

// Attack-decay-sustain-release level at `t` seconds into a note held for `hold` seconds.
inline double Adsr(double t, double hold, double a, double d, double s, double r) {
  if (t < 0) return 0;
  double level;
  if (t < a)
    level = t / a;
  else if (t < a + d)
    level = 1.0 - (1.0 - s) * (t - a) / d;
  else
    level = s;
  if (t <= hold) return level;
  double held = hold < a ? hold / a : hold < a + d ? 1.0 - (1.0 - s) * (hold - a) / d : s;
  double after = (t - hold) / r;
  return after >= 1.0 ? 0.0 : held * (1.0 - after) * (1.0 - after);
}

// A short linear attack followed by an exponential decay with time constant `tau`.
inline double Pluck(double t, double attack, double tau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

inline double Clamp(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

// Schroeder reverb per channel (parallel combs, then all-passes), run twice over a loop so
// the tail of the end rings into its start.
void LoopReverb(Buffer& buf, double wet, double roomSeconds, double damping, bool wrap);
// Removes any offset below ~20 Hz (one-pole high-pass); twice over the loop when `wrap`.
void DcBlock(Buffer& buf, bool wrap);
// Linear fades at the start and the end, so a one-shot clip starts and stops without a tick.
void FadeEdges(Buffer& buf, double inSeconds, double outSeconds);
// Scales to the given peak and returns the scale used.
double Normalize(Buffer& buf, double peak);
// tanh soft clipping with a drive.
void SoftClip(Buffer& buf, double drive);

}  // namespace synth
