// Reverb, normalising and soft clipping for the clip generator.
#include "dsp.h"

#include <algorithm>
#include <array>

namespace synth {
namespace {

// Processes sample buffers in place. The reverb feeds each channel through parallel combs and then
// all-passes in series, and adds the result to the dry sound. For loops, the reverb and the offset
// filter go over the input twice with their state carried on, and keep only the second pass, so
// the start already holds what the end leaves behind.
class Comb {
 public:
  Comb(size_t length, double feedback, double damping) : line_(length, 0.0f), feedback_(feedback), damping_(damping) {}
  double Process(double x) {
    double y = line_[pos_];
    // Low-passes the feedback, so high tones die away faster than low ones as damping rises.
    store_ = y * (1.0 - damping_) + store_ * damping_;
    line_[pos_] = static_cast<float>(x + store_ * feedback_);
    pos_ = (pos_ + 1) % line_.size();
    return y;
  }

 private:
  std::vector<float> line_;
  size_t pos_ = 0;
  double store_ = 0, feedback_, damping_;
};

class AllPass {
 public:
  explicit AllPass(size_t length) : line_(length, 0.0f) {}
  double Process(double x) {
    double delayed = line_[pos_];
    // A single 1 comes out as -0.5 at once, then 1, 0.5, 0.25 at each line length, which thickens
    // the echoes.
    double y = delayed - 0.5 * x;
    line_[pos_] = static_cast<float>(x + 0.5 * delayed);
    pos_ = (pos_ + 1) % line_.size();
    return y;
  }

 private:
  std::vector<float> line_;
  size_t pos_ = 0;
};

}  // namespace

void LoopReverb(Buffer& buf, double wet, double roomSeconds, double damping, bool wrap) {
  constexpr std::array<int, 4> kCombs{1116, 1188, 1277, 1356};
  constexpr std::array<int, 2> kAllPasses{556, 441};
  const size_t n = buf.frames();
  for (int ch = 0; ch < buf.channels; ++ch) {
    int spread = ch * 23;  // decorrelates the channels
    std::vector<Comb> combs;
    for (int d : kCombs) {
      double seconds = static_cast<double>(d + spread) / kRate;
      // Longer lines get less feedback, so all combs fade at the same rate: 1116 samples with 0.9
      // seconds gives about 0.82.
      double feedback = std::pow(10.0, -3.0 * seconds / roomSeconds);  // -60 dB after roomSeconds
      combs.emplace_back(static_cast<size_t>(d + spread), feedback, damping);
    }
    std::vector<AllPass> allPasses;
    for (int d : kAllPasses) allPasses.emplace_back(static_cast<size_t>(d + spread));
    std::vector<float> tail(n, 0.0f);
    int passes = wrap ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      for (size_t i = 0; i < n; ++i) {
        double x = buf.at(i, ch) * 0.25;
        double y = 0;
        for (auto& c : combs) y += c.Process(x);
        for (auto& a : allPasses) y = a.Process(y);
        // The tail is kept apart from the buffer so that the second pass still reads the dry
        // input.
        if (pass == passes - 1) tail[i] = static_cast<float>(y);
      }
    }
    for (size_t i = 0; i < n; ++i) buf.at(i, ch) += static_cast<float>(wet * tail[i]);
  }
}

void DcBlock(Buffer& buf, bool wrap) {
  const double r = 1.0 - kTwoPi * 20.0 / kRate;
  const size_t n = buf.frames();
  for (int ch = 0; ch < buf.channels; ++ch) {
    double x1 = 0, y1 = 0;
    std::vector<float> out(n);
    for (int pass = 0; pass < (wrap ? 2 : 1); ++pass)
      for (size_t i = 0; i < n; ++i) {
        double x = buf.at(i, ch);
        // Passes changes and lets a constant level leak away; r is about 0.997.
        y1 = x - x1 + r * y1;
        x1 = x;
        out[i] = static_cast<float>(y1);
      }
    for (size_t i = 0; i < n; ++i) buf.at(i, ch) = out[i];
  }
}

void FadeEdges(Buffer& buf, double inSeconds, double outSeconds) {
  const size_t n = buf.frames();
  const size_t in = std::min(n, static_cast<size_t>(inSeconds * kRate));
  const size_t out = std::min(n, static_cast<size_t>(outSeconds * kRate));
  for (int ch = 0; ch < buf.channels; ++ch) {
    // The first sample becomes exactly zero. A fade of zero length skips the loop, and with it the
    // division.
    for (size_t i = 0; i < in; ++i) buf.at(i, ch) *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out; ++i) buf.at(n - 1 - i, ch) *= static_cast<float>(i) / out;
  }
}

double Normalize(Buffer& buf, double peak) {
  float top = 0;
  for (float v : buf.data) top = std::max(top, std::fabs(v));
  // Silence has no peak to scale by and is left unchanged.
  if (top <= 0) return 1.0;
  double scale = peak / top;
  for (float& v : buf.data) v = static_cast<float>(v * scale);
  return scale;
}

void SoftClip(Buffer& buf, double drive) {
  // Dividing by tanh(drive) maps 1 to 1 while lifting quieter samples: with drive 1.6, 0.5 becomes
  // about 0.72. Drive must not be zero.
  double norm = std::tanh(drive);
  for (float& v : buf.data) v = static_cast<float>(std::tanh(v * drive) / norm);
}

}  // namespace synth
