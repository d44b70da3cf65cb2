#pragma once

#include "app/Options.h"

namespace app {

// Loads and validates every scene, template, animator set-up, skin and sprite description, lists
// each problem with its file and JSON pointer, and returns 0 when there is none.
int CheckAssets(const Options& options);

}  // namespace app
