// A behaviour that records every callback it receives, for the engine tests.
#pragma once
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace zen::testing {

// One log for all probes, so it shows the order of calls across objects. It keeps growing until a
// test clears it.
std::vector<std::string>& CallLog();

class Probe : public Behaviour {
  ZEN_OBJECT(Probe, Behaviour)
 public:
  // Read anew at each callback, so entries made before it is set begin with a bare colon.
  std::string label;
  float speed = 1.0f;
  Ref<SceneObject> target;
  Ref<Probe> peer;
  // The counts belong to this probe, unlike the log.
  int updates = 0;
  int steps = 0;
  int pings = 0;

  void OnCreate() override { Log("create"); }
  void OnEnable() override { Log("enable"); }
  void OnStart() override { Log("start"); }
  void OnUpdate() override {
    ++updates;
    Log("update");
  }
  void OnPhysicsStep() override {
    ++steps;
    Log("step");
  }
  void OnLateUpdate() override { Log("late"); }
  void OnDisable() override { Log("disable"); }
  void OnDestroy() override { Log("destroy"); }
  // Counts without logging; tests reach it by its registered name.
  void Ping() { ++pings; }

 private:
  void Log(const char* what) { CallLog().push_back(label + ":" + what); }
};

}  // namespace zen::testing
