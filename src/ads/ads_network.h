// The advertising network as the ads service sees it: six operations, and the clock the
// service measures the gap between two advertisements on.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace Vantrel::Ads {

enum class PlacementState { NotAvailable, Disabled, Waiting, Ready, NoFill };

class AdsNetwork {
 public:
  virtual ~AdsNetwork() = default;
  virtual void Initialize(const std::string& gameId) = 0;
  virtual bool IsSupported() const = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  virtual PlacementState GetPlacementState(const std::string& placementId) const = 0;
  // Shows the placement full-screen; the outcome is not reported back.
  virtual void Show(const std::string& placementId) = 0;
};

using UtcClock = std::function<std::chrono::system_clock::time_point()>;

}  // namespace Vantrel::Ads
