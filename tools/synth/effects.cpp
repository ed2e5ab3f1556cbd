// Sound effects: click, pickup chime, wrong-pickup buzz, explosion and take-off.
#include <cmath>

#include "clips.h"

namespace synth {
namespace {
double Seconds(size_t frame) { return static_cast<double>(frame) / kRate; }

// A bell: frequency modulation at twice the pitch for the body, plus an inharmonic
// partial that fades fast and gives the strike its shimmer.
double Bell(double t, double hz, double tau) {
  double env = Pluck(t, 0.002, tau);
  double index = 1.2 * std::exp(-t / (tau * 0.4));
  double body = std::sin(kTwoPi * hz * t + index * std::sin(kTwoPi * hz * 2.0 * t));
  double shimmer = 0.25 * std::sin(kTwoPi * hz * 2.76 * t) * std::exp(-t / (tau * 0.3));
  return env * (body + shimmer);
}

// The common finish of a one-shot effect: no offset, soft edges, and a peak near half of
// full scale, so that two or three effects heard at once (explosions come in bursts) add up
// without clipping.
void Finish(Buffer& out, double peak) {
  DcBlock(out, false);
  FadeEdges(out, 0.0005, 0.01);
  Normalize(out, peak);
}
}  // namespace

Buffer ButtonClick() {
  Buffer out(1, 0.07);
  Noise noise(7);
  Svf hiss;
  for (size_t i = 0; i < out.frames(); ++i) {
    double t = Seconds(i);
    double tick = std::sin(kTwoPi * 2400 * t) * std::exp(-t / 0.006);
    double body = std::sin(kTwoPi * 1150 * t) * std::exp(-t / 0.014);
    double snap = hiss.Process(noise.Next(), 5000, 0.8).high * std::exp(-t / 0.0015);
    out.at(i, 0) = static_cast<float>(0.5 * tick + 0.6 * body + 0.35 * snap);
  }
  Finish(out, 0.5);
  return out;
}

Buffer PickupChime() {
  Buffer out(1, 0.9);
  const double notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7: a major arpeggio upward
  for (size_t i = 0; i < out.frames(); ++i) {
    double t = Seconds(i);
    double v = 0;
    for (int n = 0; n < 4; ++n) {
      double start = n * 0.055;
      if (t >= start) v += (n == 3 ? 1.0 : 0.7) * Bell(t - start, MidiHz(notes[n]), n == 3 ? 0.28 : 0.12);
    }
    out.at(i, 0) = static_cast<float>(v);
  }
  LoopReverb(out, 0.35, 0.9, 0.4, false);
  Finish(out, 0.5);
  return out;
}

Buffer WrongPickup() {
  Buffer out(1, 0.5);
  Oscillator a, b;
  Svf tone;
  for (size_t i = 0; i < out.frames(); ++i) {
    double t = Seconds(i);
    // Two short pulses, the second lower: a clear "no".
    double pulse1 = Adsr(t, 0.14, 0.005, 0.05, 0.8, 0.04);
    double pulse2 = Adsr(t - 0.2, 0.2, 0.005, 0.05, 0.8, 0.08);
    double pitch = t < 0.19 ? 155.0 : 130.0 * (1.0 - 0.15 * (t - 0.2));
    double raw = 0.5 * a.Square(pitch) + 0.5 * b.Saw(pitch * 1.03);  // slightly sour
    double v = tone.Process(raw, 1600, 0.9).low;
    out.at(i, 0) = static_cast<float>(v * (pulse1 + pulse2));
  }
  Finish(out, 0.5);
  return out;
}

Buffer Explosion() {
  Buffer out(1, 2.2);
  Noise noise(1234), crackle(99);
  Svf body, rumble;
  Oscillator thump;
  for (size_t i = 0; i < out.frames(); ++i) {
    double t = Seconds(i);
    double cutoff = 200.0 + 5800.0 * std::exp(-t / 0.25);
    double n = noise.Next();
    double blast = body.Process(n, cutoff, 0.7).low * Pluck(t, 0.004, 0.45);
    double low = rumble.Process(n, 120, 1.2).low * Pluck(t, 0.03, 0.8) * 2.5;
    double boom = thump.Sine(35.0 + 70.0 * std::exp(-t / 0.12)) * Pluck(t, 0.002, 0.3);
    double c = crackle.Next();
    double spark = (t < 0.9 && c > 0.985) ? crackle.Next() * std::exp(-t / 0.35) : 0.0;
    out.at(i, 0) = static_cast<float>(0.9 * blast + 0.6 * low + 0.9 * boom + 0.5 * spark);
  }
  SoftClip(out, 1.6);
  LoopReverb(out, 0.25, 1.2, 0.5, false);
  Finish(out, 0.5);
  return out;
}

Buffer Crash() {
  Buffer out(1, 1.6);
  Noise noise(777), grit(31);
  Svf crunch, body;
  Oscillator thump;
  // Inharmonic partials of a struck metal hull, each with its own decay.
  const double partials[][3] = {
      {187, 1.0, 0.35}, {431, 0.7, 0.25}, {689, 0.5, 0.18}, {1123, 0.35, 0.12}, {1877, 0.2, 0.08}};
  for (size_t i = 0; i < out.frames(); ++i) {
    double t = Seconds(i);
    double n = noise.Next();
    double impact = crunch.Process(n, 900.0 + 4000.0 * std::exp(-t / 0.05), 0.8).low * Pluck(t, 0.001, 0.09);
    double rubble = body.Process(grit.Next(), 350, 1.1).low * Pluck(t, 0.01, 0.4) * 1.8;
    double boom = thump.Sine(40.0 + 90.0 * std::exp(-t / 0.06)) * Pluck(t, 0.001, 0.2);
    double clang = 0;
    for (const auto& p : partials) clang += p[1] * std::sin(kTwoPi * p[0] * t) * Pluck(t, 0.001, p[2]);
    out.at(i, 0) = static_cast<float>(0.9 * impact + 0.5 * rubble + 1.0 * boom + 0.22 * clang);
  }
  SoftClip(out, 1.8);
  LoopReverb(out, 0.2, 0.8, 0.5, false);
  Finish(out, 0.55);
  return out;
}

Buffer TakeOff() {
  const double length = 2.6;
  Buffer out(1, length);
  Noise noise(4242);
  Svf air, warm;
  Oscillator engine, growl;
  for (size_t i = 0; i < out.frames(); ++i) {
    double t = Seconds(i);
    double u = t / length;
    double swell = std::pow(std::sin(kPi * std::fmin(u / 0.6, 1.0) * 0.5), 2.0) *
                   (u < 0.6 ? 1.0 : std::pow(1.0 - (u - 0.6) / 0.4, 1.5));
    double centre = 300.0 * std::pow(4000.0 / 300.0, std::fmin(u / 0.75, 1.0));
    double whoosh = air.Process(noise.Next(), centre, 2.2).band;
    double hz = 90.0 * std::pow(2.0, 2.0 * u);
    double tone = warm.Process(0.5 * engine.Saw(hz) + 0.5 * growl.Sine(hz * 0.5), hz * 3.0, 0.8).low;
    out.at(i, 0) = static_cast<float>(swell * (1.2 * whoosh + 0.3 * tone));
  }
  Finish(out, 0.55);
  return out;
}

}  // namespace synth
