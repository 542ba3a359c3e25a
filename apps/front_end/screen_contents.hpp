#pragma once
// What the palmtop's screen shows, as bytes to compare: the display memory,
// the text cells, the mode and the cursor.  Equal contents look the same.
#include <cstdint>
#include <vector>

#include "platform/machine.hpp"

namespace apps {

std::vector<std::uint8_t> screen_contents(platform::Machine& machine);

}  // namespace apps
