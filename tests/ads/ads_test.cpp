// The ads service over a recording network and over the local test network, with the
// UTC clock moved by the tests.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ads/ads_service.h"
#include "ads/test_network.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "support/test_engine.h"

using namespace Vantrel::Ads;
using Clock = std::chrono::system_clock;

namespace {

// Records what the service asks of the network; readiness is set by the test.
class RecordingNetwork final : public AdsNetwork {
 public:
  struct State {
    bool supported = true, initialized = true, ready = true;
    std::vector<std::string> initializedWith;
    std::vector<double> readyQueries;  // scaled time of each readiness query
    int stateQueries = 0, shows = 0;
  };
  explicit RecordingNetwork(State& s) : s_(s) {}
  void Initialize(const std::string& gameId) override { s_.initializedWith.push_back(gameId); }
  bool IsSupported() const override { return s_.supported; }
  bool IsInitialized() const override { return s_.initialized; }
  bool IsReady(const std::string& placementId) const override {
    EXPECT_EQ(placementId, "video");
    s_.readyQueries.push_back(zen::Time::time());
    return s_.ready;
  }
  PlacementState GetPlacementState(const std::string&) const override {
    ++s_.stateQueries;
    return s_.ready ? PlacementState::Ready : PlacementState::Waiting;
  }
  void Show(const std::string& placementId) override {
    EXPECT_EQ(placementId, "video");
    EXPECT_GT(s_.stateQueries, 0);  // the state is queried before showing
    ++s_.shows;
  }

 private:
  State& s_;
};

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() : harness({.area = "ads"}), engine(harness.engine()) {
    // The last request time is kept for the process, so every test starts a day after
    // everything earlier tests did.
    static Clock::time_point nextStart = Clock::now() + std::chrono::hours(24);
    nextStart += std::chrono::hours(24);
    start = now = nextStart;
    AdsService::SetClock([this] { return now; });
    AdsService::SetNetworkFactory([this] { return std::make_unique<RecordingNetwork>(net); });
  }
  ~AdsTest() override {
    AdsService::SetClock([] { return Clock::now(); });
    AdsService::SetNetworkFactory([] { return std::make_unique<LocalTestNetwork>(); });
  }
  AdsService& Create() {
    AdsService::CreateAdsService();
    engine.Frame(kDt);  // before its first frame it initialises the network
    return *AdsService::Instance();
  }
  void Frames(int n) { harness.Step(n, kDt); }
  // A lost level `seconds` after the start of the test.
  void LossAt(double seconds) {
    now = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    AdsService::Instance()->ShowVideo();
    Frames(1);
  }

  static constexpr float kDt = 1.0f / 50.0f;
  zen::testing::TestEngine harness;
  zen::Engine& engine;
  RecordingNetwork::State net;
  Clock::time_point start, now;
};

TEST_F(AdsTest, AtMostOneAdvertisementPerHundredTwentySeconds) {
  Create();
  LossAt(0);
  EXPECT_EQ(net.shows, 1);  // the first loss after start is never held back
  LossAt(60);
  EXPECT_EQ(net.shows, 1);
  LossAt(130);
  EXPECT_EQ(net.shows, 2);
  LossAt(200);  // 70 s after the last request
  EXPECT_EQ(net.shows, 2);
}

TEST_F(AdsTest, TheNetworkStartsOnceWithTheConfiguredGameIdentifier) {
  AdsService& ads = Create();
  Frames(5);
  EXPECT_EQ(net.initializedWith, std::vector<std::string>{"2222222"});
  EXPECT_EQ(ads.appleAppId(), "1111111");
  EXPECT_EQ(zen::SceneObject::Find("Ads controller"), &ads.gameObject());
}

TEST_F(AdsTest, ANetworkThatCannotShowDropsTheRequestButStartsTheGap) {
  for (int unsupported = 0; unsupported < 2; ++unsupported) {
    SCOPED_TRACE(unsupported ? "unsupported" : "not initialised");
    net = {};
    start += std::chrono::hours(1);
    if (unsupported)
      net.supported = false;
    else
      net.initialized = false;
    if (!AdsService::Instance()) Create();
    LossAt(0);
    EXPECT_TRUE(net.readyQueries.empty());
    net.supported = net.initialized = true;
    LossAt(60);
    EXPECT_EQ(net.shows, 0);
    LossAt(121);
    EXPECT_EQ(net.shows, 1);
  }
}

TEST_F(AdsTest, TheRequestPollsEveryTenthOfAScaledSecondUntilReady) {
  Create();
  net.ready = false;
  LossAt(0);
  Frames(26);  // about half a second
  ASSERT_GE(net.readyQueries.size(), 5u);
  for (size_t i = 1; i < net.readyQueries.size(); ++i)
    EXPECT_NEAR(net.readyQueries[i] - net.readyQueries[i - 1], 0.1, kDt + 1e-6);
  engine.SetTimeScale(0);  // paused: no scaled time passes, so no polling
  size_t polls = net.readyQueries.size();
  Frames(20);
  EXPECT_EQ(net.readyQueries.size(), polls);
  engine.SetTimeScale(1);
  LossAt(300);  // a later loss while one request is waiting does not add a second show
  net.ready = true;
  Frames(10);
  EXPECT_EQ(net.shows, 1);
}

TEST_F(AdsTest, ASecondServiceDestroysItsOwnObject) {
  AdsService& first = Create();
  auto* second = zen::SceneObject::Create("Ads controller");
  second->AddComponent<AdsService>();
  zen::Ref<zen::SceneObject> secondRef(second);
  Frames(1);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(AdsService::Instance(), &first);
  EXPECT_TRUE(first.gameObject().IsAlive());
  EXPECT_EQ(net.initializedWith.size(), 1u);
}

TEST_F(AdsTest, TheServiceSurvivesASceneLoad) {
  AdsService& ads = Create();
  zen::Ref<AdsService> ref(&ads);
  engine.RequestLoad(0);
  Frames(2);
  EXPECT_TRUE(ref);
}

// The shipped network: initialised after a second, ready half a second later; without a
// window the show is a log line.
class LocalNetworkTest : public AdsTest {
 protected:
  LocalNetworkTest() {
    AdsService::SetNetworkFactory([] { return std::make_unique<LocalTestNetwork>(); });
    zen::SetLogSink([this](zen::LogLevel, std::string_view context, std::string_view message) {
      if (context == "ads") log.emplace_back(message);
    });
  }
  ~LocalNetworkTest() override { zen::SetLogSink({}); }
  std::vector<std::string> log;
};

TEST_F(LocalNetworkTest, TheFirstLossShowsOnceTheTestNetworkIsReady) {
  AdsService& ads = Create();
  auto& network = static_cast<LocalTestNetwork&>(*ads.network());
  EXPECT_TRUE(network.IsSupported());
  EXPECT_FALSE(network.IsInitialized());
  Frames(static_cast<int>(LocalTestNetwork::INITIALIZE_SECONDS / kDt) + 1);
  EXPECT_TRUE(network.IsInitialized());
  EXPECT_FALSE(network.IsReady("video"));
  LossAt(0);
  EXPECT_TRUE(ads.requesting());
  Frames(static_cast<int>(LocalTestNetwork::LOAD_SECONDS / kDt) + 6);
  EXPECT_EQ(network.shows(), 1);
  EXPECT_FALSE(ads.requesting());
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("showing placement 'video'"), std::string::npos) << log.back();
}

}  // namespace
