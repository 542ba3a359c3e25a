#pragma once
// The texts handed to the window services: items separated by one 00h byte,
// the whole text ended by two 00h bytes (an empty item ends it).
#include <string>
#include <vector>

#include "platform/memory.hpp"

namespace platform {

std::vector<std::string> read_window_items(const Memory& memory, FarPtr text);

}  // namespace platform
