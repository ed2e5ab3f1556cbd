// The two music loops. Notes that ring past the end of a loop wrap to its start and the
// reverb runs over the loop twice, so both loops repeat without a seam.
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "clips.h"

namespace synth {
namespace {

using Voice = std::function<double(double t)>;

// Renders a mono voice for `seconds` from `start` into a stereo bus, panned -1..1.
void Render(Buffer& bus, double start, double seconds, double pan, const Voice& voice) {
  long long first = std::llround(start * kRate);
  long long count = std::llround(seconds * kRate);
  double left = std::cos((pan + 1) * kPi / 4), right = std::sin((pan + 1) * kPi / 4);
  const double rampFrames = 0.0015 * kRate;  // every note fades in over 1.5 ms, so no onset clicks
  for (long long i = 0; i < count; ++i) {
    double v = voice(static_cast<double>(i) / kRate) * std::fmin(1.0, static_cast<double>(i) / rampFrames);
    bus.Add(first + i, 0, static_cast<float>(v * left), true);
    bus.Add(first + i, 1, static_cast<float>(v * right), true);
  }
}

void MixInto(Buffer& into, const Buffer& from, double gain) {
  for (size_t i = 0; i < into.data.size(); ++i) into.data[i] += static_cast<float>(gain * from.data[i]);
}

// --- instruments ------------------------------------------------------------------------

// Three detuned saws through a low-pass that opens with the envelope.
Voice Pad(double note, double hold, double attack, double release, double brightness) {
  auto osc = std::make_shared<std::array<Oscillator, 3>>();
  auto filter = std::make_shared<Svf>();
  double hz = MidiHz(note);
  return [=](double t) {
    double env = Adsr(t, hold, attack, 0.6, 0.75, release);
    double raw = ((*osc)[0].Saw(hz * 0.996) + (*osc)[1].Saw(hz) + (*osc)[2].Saw(hz * 1.004)) / 3.0;
    return env * filter->Process(raw, brightness * (0.5 + 0.5 * env), 0.7).low;
  };
}

// An electric-bell tone: frequency modulation at an integer ratio for a warm attack.
Voice Bell(double note, double tau, double index) {
  double hz = MidiHz(note);
  return [=](double t) {
    double env = Pluck(t, 0.003, tau);
    double mod = index * std::exp(-t / (tau * 0.5)) * std::sin(kTwoPi * hz * 2.0 * t);
    return env * std::sin(kTwoPi * hz * t + mod);
  };
}

Voice Bass(double note, double hold, double cutoff) {
  auto osc = std::make_shared<std::array<Oscillator, 2>>();
  auto filter = std::make_shared<Svf>();
  double hz = MidiHz(note);
  return [=](double t) {
    double env = Adsr(t, hold, 0.004, 0.12, 0.6, 0.05);
    double raw = 0.6 * (*osc)[0].Sine(hz) + 0.5 * (*osc)[1].Saw(hz);
    return env * filter->Process(raw, cutoff * (0.6 + 0.8 * env), 0.9).low;
  };
}

Voice Lead(double note, double hold) {
  auto osc = std::make_shared<std::array<Oscillator, 2>>();
  auto filter = std::make_shared<Svf>();
  double hz = MidiHz(note);
  return [=](double t) {
    double vibrato = 1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::fmin(t / 0.3, 1.0);
    double env = Adsr(t, hold, 0.015, 0.2, 0.7, 0.18);
    double raw = 0.6 * (*osc)[0].Saw(hz * vibrato) + 0.4 * (*osc)[1].Square(hz * vibrato * 0.5);
    return env * filter->Process(raw, 2600, 0.8).low;
  };
}

// A breathy, rounded lead for the calm loop: a sine with a touch of its octave and fifth.
Voice SoftLead(double note, double hold) {
  auto noise = std::make_shared<Noise>(static_cast<uint32_t>(note * 131));
  auto breath = std::make_shared<Svf>();
  double hz = MidiHz(note);
  return [=](double t) {
    double vibrato = 1.0 + 0.005 * std::sin(kTwoPi * 4.8 * t) * std::fmin(t / 0.5, 1.0);
    double env = Adsr(t, hold, 0.06, 0.3, 0.8, 0.35);
    double phase = kTwoPi * hz * vibrato * t;
    double tone = std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase);
    double air = breath->Process(noise->Next(), hz * 2.0, 2.0).band * 0.15;
    return env * (tone + air);
  };
}

// Renders a line of {midi note, beats} from `start`, one note after the other.
void RenderLine(Buffer& bus, double start, double beat, double pan, const std::vector<std::pair<double, double>>& line,
                const std::function<Voice(double note, double hold)>& voice, double tail) {
  double t = start;
  for (auto [note, beats] : line) {
    if (note > 0) Render(bus, t, beats * beat + tail, pan, voice(note, beats * beat - 0.04));
    t += beats * beat;
  }
}

Voice Kick() {
  return [](double t) {
    double phase = 45.0 * t + (160.0 - 45.0) * 0.035 * (1.0 - std::exp(-t / 0.035));
    double click = std::exp(-t / 0.002) * 0.3;
    return std::sin(kTwoPi * phase) * std::exp(-t / 0.22) + click;
  };
}

Voice Snare(uint32_t seed) {
  auto noise = std::make_shared<Noise>(seed);
  auto filter = std::make_shared<Svf>();
  return [=](double t) {
    double rattle = filter->Process(noise->Next(), 2200, 0.6).band * std::exp(-t / 0.13);
    double tone = std::sin(kTwoPi * 185.0 * t) * std::exp(-t / 0.05);
    return 1.1 * rattle + 0.6 * tone;
  };
}

Voice HiHat(uint32_t seed, double tau) {
  auto noise = std::make_shared<Noise>(seed);
  auto filter = std::make_shared<Svf>();
  return [=](double t) { return 0.3 * filter->Process(noise->Next(), 7500, 0.7).high * std::exp(-t / tau); };
}

// --- the menu loop: 8 bars at 64 beats a minute, 30 s ------------------------------------
// Pads and a bass under a broken chord, a soft beat and a slow singing melody.

struct Chord {
  double bass;
  std::vector<double> tones;
};

}  // namespace

Buffer MenuMusic() {
  const double beat = 60.0 / 64.0, bar = 4 * beat;
  const std::vector<Chord> chords = {
      {41, {53, 57, 60, 64}},  // Fmaj7
      {40, {52, 55, 59, 62}},  // Em7
      {38, {50, 53, 57, 60}},  // Dm7
      {36, {48, 55, 62, 64}},  // Cadd9
      {41, {53, 57, 60, 64}},  // Fmaj7
      {43, {55, 59, 62, 64}},  // G6
      {45, {57, 60, 64, 67}},  // Am7
      {43, {55, 60, 62, 67}},  // Gsus4
  };
  Buffer music(2, bar * chords.size());
  Buffer pads(2, bar * chords.size());
  for (size_t c = 0; c < chords.size(); ++c) {
    double at = c * bar;
    for (size_t n = 0; n < chords[c].tones.size(); ++n)
      Render(pads, at, bar + 2.5, -0.5 + n / 3.0, Pad(chords[c].tones[n], bar - 0.2, 1.2, 2.2, 1400));
    Render(music, at, bar + 1.0, 0.0, Pad(chords[c].bass, bar - 0.3, 0.4, 1.0, 300));
    // A slow broken chord an octave up, resting on the fifth and last eighths.
    const int order[8] = {0, 1, 2, 3, -1, 2, 1, -1};
    for (int e = 0; e < 8; ++e) {
      if (order[e] < 0) continue;
      double note = chords[c].tones[static_cast<size_t>(order[e])] + 12;
      Render(music, at + e * beat / 2, 2.5, e % 2 ? 0.45 : -0.45, Bell(note, 0.7, 1.1));
    }
  }
  // The beat: kick on one and three, a soft snare on two and four, hats on the eighths
  // from the third bar on.
  Buffer drums(2, bar * chords.size());
  uint32_t seed = 101;
  for (size_t c = 0; c < chords.size(); ++c) {
    double at = c * bar;
    for (int q = 0; q < 4; ++q) {
      if (q % 2 == 0)
        Render(drums, at + q * beat, 0.7, 0.0, Kick());
      else
        Render(drums, at + q * beat, 0.4, 0.15, Snare(seed++));
    }
    if (c >= 2)
      for (int e = 0; e < 8; ++e) Render(drums, at + e * beat / 2, 0.2, -0.35, HiHat(seed++, e % 2 ? 0.03 : 0.06));
  }
  // The melody, one phrase per two bars, resolving into the loop's first note: {note, beats}.
  const std::vector<std::pair<double, double>> melody = {
      {72, 1.5}, {69, 0.5}, {76, 2}, {74, 1}, {71, 1}, {67, 2},           // Fmaj7 Em7
      {69, 1.5}, {72, 0.5}, {77, 1}, {76, 1}, {74, 2}, {72, 1}, {74, 1},  // Dm7 Cadd9
      {81, 1.5}, {79, 0.5}, {76, 2}, {74, 1}, {76, 1}, {79, 1}, {76, 1},  // Fmaj7 G6
      {72, 1.5}, {74, 0.5}, {76, 2}, {74, 2}, {72, 1}, {74, 1},           // Am7 Gsus4
  };
  Buffer lead(2, bar * chords.size());
  RenderLine(lead, 0.0, beat, 0.1, melody, SoftLead, 0.5);
  MixInto(music, pads, 1.6);
  MixInto(music, lead, 0.5);
  LoopReverb(music, 0.55, 2.8, 0.45, true);
  MixInto(music, drums, 2.0);  // drums stay drier than the rest
  DcBlock(music, true);
  Normalize(music, 0.8);
  return music;
}

// --- the gameplay loop: 16 bars at 124 beats a minute, about 31 s -------------------------

Buffer GameplayMusic() {
  const double beat = 60.0 / 124.0, bar = 4 * beat, sixteenth = beat / 4;
  const std::vector<Chord> chords = {
      {33, {57, 60, 64}},  // Am
      {29, {57, 60, 65}},  // F (over A)
      {36, {55, 60, 64}},  // C (over G)
      {31, {55, 59, 62}},  // G
  };
  const int bars = 16;
  Buffer drums(2, bar * bars), low(2, bar * bars), high(2, bar * bars);
  uint32_t seed = 1;
  for (int b = 0; b < bars; ++b) {
    const Chord& chord = chords[static_cast<size_t>(b % 4)];
    double at = b * bar;
    for (int q = 0; q < 4; ++q) {
      Render(drums, at + q * beat, 0.6, 0.0, Kick());
      if (q % 2 == 1) Render(drums, at + q * beat, 0.4, 0.1, Snare(seed++));
    }
    for (int s = 0; s < 16; ++s) {
      bool offbeat = s % 4 == 2;
      if (offbeat || (b >= 8 && s % 2 == 1))
        Render(drums, at + s * sixteenth, 0.15, -0.3, HiHat(seed++, offbeat ? 0.05 : 0.025));
    }
    // Bass in eighths, jumping the octave on the off-beats.
    for (int e = 0; e < 8; ++e)
      Render(low, at + e * beat / 2, beat / 2 + 0.06, 0.0, Bass(chord.bass + (e % 2 ? 12 : 0), beat / 2 - 0.05, 700));
    for (size_t n = 0; n < chord.tones.size(); ++n)
      Render(high, at, bar + 0.8, -0.6 + 0.6 * n, Pad(chord.tones[n], bar - 0.1, 0.05, 0.7, 2200));
    const int arp[16] = {0, 1, 2, 3, 2, 1, 0, 3, 0, 1, 2, 3, 2, 3, 1, 2};
    for (int s = 0; s < 16; ++s) {
      int k = arp[s];
      double note = k == 3 ? chord.tones[0] + 24 : chord.tones[static_cast<size_t>(k)] + 12;
      Render(high, at + s * sixteenth, 0.5, s % 2 ? 0.5 : -0.5, Bell(note, 0.14, 1.6));
    }
  }
  // In the first half a plucked call-and-answer line, an octave above the lead's range.
  const std::vector<std::pair<double, double>> call = {
      {69, 1}, {72, 1}, {76, 2}, {74, 1}, {72, 1}, {69, 2},  //
      {72, 1}, {74, 1}, {76, 2}, {79, 2}, {76, 2},           //
      {69, 1}, {72, 1}, {76, 2}, {77, 1}, {76, 1}, {74, 2},  //
      {72, 1}, {71, 1}, {67, 2}, {71, 4},
  };
  RenderLine(
      high, 0.0, beat, -0.1, call, [](double note, double) { return Bell(note + 12, 0.35, 0.9); }, 0.8);
  // The lead takes over for the second half: {midi note, beats}.
  const std::vector<std::pair<double, double>> melody = {
      {76, 1.5}, {74, 0.5}, {72, 1}, {71, 1}, {72, 2}, {69, 1},   {72, 1},   {76, 1.5}, {74, 0.5},
      {72, 1},   {74, 1},   {74, 3}, {71, 1}, {81, 1}, {79, 0.5}, {76, 0.5}, {76, 2},   {77, 1},
      {76, 1},   {74, 1},   {72, 1}, {72, 1}, {74, 1}, {76, 2},   {74, 2},   {71, 2},
  };
  double t = 8 * bar;
  for (auto [note, beats] : melody) {
    Render(high, t, beats * beat + 0.3, 0.05, Lead(note, beats * beat - 0.04));
    t += beats * beat;
  }
  // The kick ducks everything tonal, which gives the loop its push.
  for (size_t i = 0; i < low.frames(); ++i) {
    double sinceBeat = std::fmod(static_cast<double>(i) / kRate, beat);
    // A 4 ms dip into the duck rather than a step, which would click on every beat.
    float duck = static_cast<float>(1.0 - 0.6 * (1.0 - std::exp(-sinceBeat / 0.004)) * std::exp(-sinceBeat / 0.1));
    for (int ch = 0; ch < 2; ++ch) {
      low.at(i, ch) *= duck;
      high.at(i, ch) *= duck;
    }
  }
  LoopReverb(high, 0.35, 1.6, 0.5, true);
  Buffer music(2, bar * bars);
  MixInto(music, drums, 0.8);
  MixInto(music, low, 0.55);
  MixInto(music, high, 0.35);
  SoftClip(music, 1.2);
  DcBlock(music, true);
  Normalize(music, 0.85);
  return music;
}

}  // namespace synth
