// A sample behaviour for the developer guide in the README: the smallest complete behaviour
// (a field authored in content, a start and an update callback), registered and run on a
// headless engine. The build compiles it and the test run starts it; the game never ships it.
#include <cstdio>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/registration.h"

namespace samples {

// Turns its object around the vertical axis at `degreesPerSecond`.
class Spinner : public zen::Behaviour {
  ZEN_OBJECT(Spinner, zen::Behaviour)
 public:
  float degreesPerSecond = 90.0f;

  void OnStart() override { turned_ = 0; }
  // Only types that override OnUpdate join the engine's update list.
  void OnUpdate() override {
    const float step = degreesPerSecond * zen::Time::deltaTime();
    transform().Rotate(zen::Vec3(0, step, 0));
    turned_ += step;
  }
  float turned() const { return turned_; }

 private:
  float turned_ = 0;
};

// Beside the class, in its .cpp: the name content files use, and the authored fields.
ZEN_REGISTER(Spinner, "Samples.Spinner") { t.Field("degreesPerSecond", &Spinner::degreesPerSecond); }

// The layer's Register...Types function lists the class, so content finds it by name.
void RegisterSampleTypes() { zen::RegisterTypes<Spinner>(); }

}  // namespace samples

int main() {
  zen::RegisterEngineTypes();
  samples::RegisterSampleTypes();
  zen::EngineConfig cfg;
  cfg.dataDir = std::filesystem::temp_directory_path() / "zenthos-sample-spinner";
  cfg.assetRoots = {};
  cfg.seed = 1;
  cfg.runStartupHooks = false;
  int status = 0;
  {
    zen::Engine engine(cfg);
    auto* spinner = zen::SceneObject::Create("Top")->AddComponent<samples::Spinner>();
    spinner->degreesPerSecond = 45;
    engine.RunFixed(120, 1.0f / 60.0f);  // two seconds
    std::printf("turned %.1f degrees in two seconds\n", spinner->turned());
    status = spinner->turned() > 89.0f && spinner->turned() < 91.0f ? 0 : 1;
  }
  std::filesystem::remove_all(cfg.dataDir);
  return status;
}
