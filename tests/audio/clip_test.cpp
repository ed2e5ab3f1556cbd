// Clips: the generated game sounds, decoding WAV formats, and refusing broken files.
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "audio_fixture.h"
#include "engine/core/resources.h"

namespace zen::testing {
namespace {

// Checks clips from three sides: the game's generated sounds loaded through Resources, small WAV
// files written byte by byte into a temporary folder, and samples passed directly to FromPcm. A
// loaded clip takes its figures from the file header and decodes on the first pcm() call, so the
// tests read those figures before and after that call to see that they agree. Each row of this
// type gives one generated sound's path and the limits it must meet.
struct GeneratedClip {
  const char* path;
  float minSeconds, maxSeconds;
  int channels;
  bool oneShot;
};

// Inherits the audio fixture's default of no device, so loading and decoding are tested without a
// mixer.
class GeneratedClips : public AudioEngineTest, public ::testing::WithParamInterface<GeneratedClip> {};

TEST_P(GeneratedClips, LoadWithTheirLengthAndSoundClean) {
  const auto& want = GetParam();
  auto clip = Resources::Load<AudioClip>(want.path);
  ASSERT_TRUE(clip) << want.path;
  EXPECT_GE(clip->length(), want.minSeconds);
  EXPECT_LE(clip->length(), want.maxSeconds);
  EXPECT_EQ(clip->channels(), want.channels);
  EXPECT_EQ(clip->frequency(), 44100);
  EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(clip->samples()) / clip->frequency());
  // Must be read before the first pcm() call below, or it would no longer show what the header
  // alone said.
  const int headerFrames = clip->samples();

  int peak = 0;
  double sum = 0;
  for (int16_t v : clip->pcm()) {
    // Widening to int lets -32768 become 32768, which has no 16-bit form and then fails the
    // clipping limit.
    peak = std::max(peak, std::abs(static_cast<int>(v)));
    sum += v;
  }
  EXPECT_GT(peak, 16000) << "too quiet";
  EXPECT_LT(peak, 32767) << "clipped";
  // The mean of all samples, with both channels of a stereo clip taken together, shows a constant
  // offset that the peak test would not reveal.
  EXPECT_LT(std::fabs(sum / clip->pcm().size()), 100.0) << "offset from zero";
  EXPECT_EQ(clip->samples(), headerFrames) << "the header told the length the sound has";
  if (want.oneShot) {  // fades out rather than stopping with a click
    // The last eight samples must stay below 400, about 1.2 % of full scale.
    for (size_t i = clip->pcm().size() - 8; i < clip->pcm().size(); ++i) EXPECT_LT(std::abs(clip->pcm()[i]), 400);
  }
}

INSTANTIATE_TEST_SUITE_P(Audio, GeneratedClips,
                         ::testing::Values(GeneratedClip{"Audio/click", 0.02f, 0.15f, 1, true},
                                           GeneratedClip{"Audio/pickup", 0.3f, 1.5f, 1, true},
                                           GeneratedClip{"Audio/wrong_pickup", 0.2f, 1.0f, 1, true},
                                           GeneratedClip{"Audio/explosion", 1.0f, 3.0f, 1, true},
                                           GeneratedClip{"Audio/takeoff", 1.0f, 4.0f, 1, true},
                                           GeneratedClip{"Audio/music_menu", 20.0f, 40.0f, 2, false},
                                           GeneratedClip{"Audio/music_gameplay", 20.0f, 40.0f, 2, false}),
                         [](const ::testing::TestParamInfo<GeneratedClip>& clip) {
                           // Drops the six characters of "Audio/", since a test name may not hold
                           // a slash: "Audio/click" becomes "click".
                           return std::string(clip.param.path).substr(6);
                         });

TEST_F(AudioEngineTest, ResourcesCacheAClipAndNameIt) {
  auto a = Resources::Load<AudioClip>("Audio/click");
  auto b = Resources::Load<AudioClip>("Audio/click");
  ASSERT_TRUE(a);
  // Compares the pointers, so the second load must return the very same clip and not an equal
  // copy.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->resourcePath(), "Audio/click");
  // A path with no file gives an empty pointer, whereas a file that exists but is broken throws.
  EXPECT_FALSE(Resources::Load<AudioClip>("Audio/no_such_sound"));
}

// --- decoding -----------------------------------------------------------------------------

class WavFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side from deleting each other's files.
    dir = std::filesystem::temp_directory_path() / ("zenthos-wav-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // A RIFF file with one "fmt " and one "data" chunk.
  std::filesystem::path Write(const std::string& name, uint16_t formatTag, uint16_t channels, uint32_t rate,
                              uint16_t bits, const std::string& data) {
    // WAV numbers are stored low byte first whatever the host, so 22050 (0x5622) is written as 22
    // 56.
    auto put16 = [](std::string& s, uint16_t v) { s += char(v & 0xff), s += char(v >> 8); };
    auto put32 = [&](std::string& s, uint32_t v) { put16(s, uint16_t(v & 0xffff)), put16(s, uint16_t(v >> 16)); };
    std::string body = "WAVEfmt ";
    // The size of the fmt fields that follow: four of 2 bytes and two of 4 bytes make 16.
    put32(body, 16);
    put16(body, formatTag);
    put16(body, channels);
    put32(body, rate);
    // Bytes per second, then bytes per frame: 16-bit stereo at 22050 Hz gives 88200 and 4.
    put32(body, rate * channels * bits / 8);
    put16(body, uint16_t(channels * bits / 8));
    put16(body, bits);
    body += "data";
    put32(body, uint32_t(data.size()));
    body += data;
    std::string file = "RIFF";
    // Counts what follows this field, so the 8 bytes of "RIFF" and the size itself are left out.
    put32(file, uint32_t(body.size()));
    return WriteRaw(name, file + body);
  }
  std::filesystem::path WriteRaw(const std::string& name, const std::string& bytes) {
    auto path = dir / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Copies each value as it lies in memory, which is the WAV order on a little-endian machine.
  template <class T>
  static std::string Bytes(std::initializer_list<T> values) {
    std::string s;
    for (T v : values) s.append(reinterpret_cast<const char*>(&v), sizeof v);
    return s;
  }

  std::filesystem::path dir;
};

TEST_F(WavFiles, SampleFormatsBecomeSixteenBitWithRateAndChannelsKept) {
  // Tag 1 is integer PCM and 3 is float. Unsigned 8-bit samples are centred on 128, so 192 becomes
  // (192 - 128) * 256 = 16384. Float 1.0 would scale to 32768 and is held at 32767.
  const struct {
    const char* name;
    uint16_t tag, bits, channels;
    std::string data;
    std::vector<int> expected;
  } cases[] = {
      {"u8.wav", 1, 8, 1, Bytes<uint8_t>({128, 192, 64, 255}), {0, 16384, -16384, 32512}},
      {"s16.wav", 1, 16, 2, Bytes<int16_t>({0, 1000, -1000, 32767}), {0, 1000, -1000, 32767}},
      {"f32.wav", 3, 32, 1, Bytes<float>({0.0f, 0.5f, -0.5f, 1.0f}), {0, 16384, -16384, 32767}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = AudioClip::LoadFile(Write(c.name, c.tag, c.channels, 22050, c.bits, c.data));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), c.channels);
    // Each case holds four samples, so the stereo one has only two frames.
    EXPECT_EQ(clip->samples(), 4 / c.channels);
    EXPECT_FLOAT_EQ(clip->length(), (4.0f / c.channels) / 22050);
    // Has to come before pcm(), which triggers the decoding.
    EXPECT_FALSE(clip->decoded()) << "the figures come from the header";
    ASSERT_EQ(clip->pcm().size(), c.expected.size());
    EXPECT_TRUE(clip->decoded());
    EXPECT_EQ(clip->samples(), 4 / c.channels) << "decoding agrees with the header";
    // The tolerance of 2 leaves room for scaling by 32767 or 32768 and for rounding.
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(clip->pcm()[i], c.expected[i], 2) << "sample " << i;
  }
}

TEST_F(WavFiles, BrokenOrMissingFilesAreContentErrorsNamingTheFile) {
  std::string wav = "RIFF\x24\x00\x00\x00WAVEfmt ";
  const std::filesystem::path files[] = {
      dir / "missing.wav",
      WriteRaw("text.wav", "this is not a sound"),
      WriteRaw("cut.wav", wav),  // the header stops in the middle
      Write("zero_rate.wav", 1, 1, 0, 16, Bytes<int16_t>({1, 2})),
      WriteRaw("text.ogg", "OggS but not really"),
      WriteRaw("tune.mp3", "ID3"),
  };
  for (const auto& file : files) {
    // Returning normally is a failure, and an exception of another type escapes the catch and
    // fails the test too.
    try {
      AudioClip::LoadFile(file);
      ADD_FAILURE() << file << " loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(file.filename().string()), std::string::npos) << e.what();
    }
  }
}

TEST_F(WavFiles, ResourcesReportABrokenClipInsteadOfHandingItOut) {
  std::filesystem::create_directories(dir / "Audio");
  WriteRaw("Audio/bad.wav", "garbage");
  // Built after the file is written, with the temporary folder as a content root, so "Audio/bad"
  // resolves to bad.wav there.
  TestEngine harness({.content = Content::None, .rootsBefore = {dir}, .area = "audio"});
  EXPECT_THROW(Resources::Load<AudioClip>("Audio/bad"), ContentError);
}

TEST(AudioClipPcm, RejectsImpossibleFigures) {
  EXPECT_THROW(AudioClip::FromPcm({0, 0}, 0, 1), std::invalid_argument);
  EXPECT_THROW(AudioClip::FromPcm({0, 0}, 44100, 0), std::invalid_argument);
  EXPECT_THROW(AudioClip::FromPcm({0, 0}, 44100, 9), std::invalid_argument);
  // Three samples cannot be split into whole stereo frames.
  EXPECT_THROW(AudioClip::FromPcm({0, 0, 0}, 44100, 2), std::invalid_argument);
  // No samples at all is valid, unlike the cases above: zero frames and a length of zero.
  auto clip = AudioClip::FromPcm({}, 44100, 2);
  EXPECT_EQ(clip->samples(), 0);
  EXPECT_FLOAT_EQ(clip->length(), 0.0f);
}

}  // namespace
}  // namespace zen::testing
