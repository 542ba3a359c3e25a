#pragma once
// Closing channels: one by number (CLOSE #n), or every channel (CLOSE, the
// end of a program, chaining and the reset of the run state).
#include <cstdint>

namespace runtime {

class Runtime;

namespace files {
// Nothing happens when no channel has that number.  An output file is cut
// at its position, the handle closed (the serial line shut down), the block
// unlinked and released; answers the first failure (also in `err_code`), or 0.
std::uint16_t close_channel(Runtime& runtime, std::uint16_t number);
}  // namespace files

// Closes the channel at the head of the list until the list is empty; answers the first failure.
std::uint16_t close_all_channels(Runtime& runtime);

}  // namespace runtime
