// zenthos sim --through-menu: one level played from the main menu as a player reaches it,
// every step a press of the scripted pointer on the control a player would press.
#pragma once
#include <vector>

#include "app/commands.h"

namespace zen::app {

// What the level list shows once the run is back in the menu.
struct MenuListState {
  std::vector<int> available;  // indices of the levels that can be selected
  std::vector<int> stars;      // earned stars per level as shown (0 for locked levels)
  int credits = 0;             // the credits the list shows
};

struct ThroughMenuResult {
  SimResult level;
  MenuListState list;
  int videoRequests = 0;
};

// Throws std::runtime_error naming the step when the UI does not reach it in time.
ThroughMenuResult SimulateThroughMenu(const SimOptions& options);
int RunSimThroughMenu(const SimOptions& options);

}  // namespace zen::app
